/*
 * Checks that cloud objects match their counterparts elsewhere: sizes first, then by MD5 metadata,
 * ETag or downloaded content if one of these was chosen. RunCheck builds the transfer run and a
 * CheckRun over it; run() checks the command line and goes on to single() for one pair or
 * checkDir() for a prefix. Both lead to checkObjectWithMetaContext, which has doCheck compare a
 * pair and then reports the outcome. In a folder run the calling thread lists and queues pairs
 * while pool workers compare them, sharing the counters, reports and abort state. startWithBuckets
 * has to start the loggers before the report headers are written.
 */
#include "storagetool/commands/transfers/check.h"

#include <atomic>
#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/md5_sums.h"
#include "storagetool/assist/object_meta.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/stream_readers.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/commands/transfers/check_paths.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/commands/transfers/customer_key_options.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/commands/transfers/declared_transfer.h"
#include "storagetool/commands/transfers/transfer_entries.h"
#include "storagetool/commands/transfers/transfer_run.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/task_result.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// 1 GiB (1024 * 1024 * 1024 bytes): -vdownload skips larger objects even when the run's own
// threshold is higher.
constexpr int64_t kDownloadLimit = 1073741824;

// One side of a comparison.
struct Side {
  // `meta` must be filled before doCheck sees the source side; the destination's is read there.
  // `hash` is set only by getObjectHash, that is for -vdownload.
  std::string bucket, key;
  std::optional<MetaContext> meta;
  std::string hash;
  std::string url() const { return fmt::format("vlt://{}/{}", bucket, key); }
};

// The transfer options check has no use for (-p, -include, ...) are
// accepted and ignored, as on every transfer command.
struct CheckArgs {
  // The flags of -vlength and -vmd5 sit in `transfer`, those of the other two criteria here; run()
  // has to look at both places to see that one is chosen.
  TransferArgs transfer;
  bool vetag = false, vdownload = false;
  CustomerKeyOptions customerKey;
};

// The options typed after the URLs are parsed when both are cloud URLs.
bool BothCloudUrls(const CommandSpec&, const std::vector<std::string>& words) {
  return words.size() >= 2 && words[0].starts_with("vlt://") && words[1].starts_with("vlt://");
}

// The checks of one run of check over the transfer run.
class CheckRun {
 public:
  CheckRun(TransferRun& run, const CheckArgs& typed) : run_(run), own_(typed) {}

  // Refuses a bad command line before the start is printed and before any object is compared; the
  // first check that fails decides the error.
  common::Result<> run() {
    const auto refused = [](const common::CliErrorType& err) {
      return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, err));
    };
    const std::vector<std::string>& words = run_.args.urls.typed;
    if (words.size() < 2) {
      run_.ctx.showHelp();
      return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kInvalidArgs));
    }
    if (!words[0].starts_with("vlt://") || !words[1].starts_with("vlt://")) {
      return refused(common::CliErrorType{std::string(texts::kMissingCloudUrl)});
    }
    if (auto r = CheckedRest(run_.args.urls, run_.ctx); !r) return refused(r.error());
    // Exactly one criterion: none typed adds up to 0, and -vlength with -vetag to 2; both are
    // refused.
    if (int(run_.args.transfer.verifyLength) + int(run_.args.transfer.verifyMd5) + int(own_.vetag) +
            int(own_.vdownload) !=
        1) {
      return refused(common::CliErrorType{std::string(texts::kOneCheckOnly)});
    }
    if (auto payer = PayerChecked(run_.ctx.payer); !payer) return payer;
    if (auto ok = checkEncodingType(run_); !ok) return ok;
    if (auto planned = prepareThresholdAndJobs(run_); !planned) return planned;
    auto src = splitCloudUrl(words[0]);
    // When the source URL is bad, `dst` takes over its error and the second URL is not split, so
    // the source's error is the one reported.
    auto dst = src ? splitCloudUrl(words[1]) : src;
    if (!src || !dst) return refused(!src ? src.error() : dst.error());
    run_.ctx.printStart();
    if (!run_.args.batch.recursive) return single(*src, *dst);
    return startWithBuckets(*src, *dst, [&] { return checkDir(*src, *dst); });
  }

 private:
  // Runs `step` once both buckets have been checked, the source first, and the report loggers
  // started. A bucket that fails ends the run before any report is written.
  common::Result<> startWithBuckets(const BucketAndKey& src, const BucketAndKey& dst,
                                    const std::function<common::Result<>()>& step) {
    for (const std::string& bucket : {src.bucket, dst.bucket}) {
      if (auto r = ensureBucket(run_.ctx, bucket); !r) {
        return common::Fail(ErrorFailure(common::ErrKind::CheckBucketStatus, r.error()));
      }
    }
    return run_.reports.ensureOutputAndStartLogger(step, false);
  }

  // Writes the column names as the first line of each report, so it must run inside the step of
  // startWithBuckets and before the first comparison. The returned time goes to the matching end
  // record.
  std::chrono::system_clock::time_point recordStartFuncForCheck() {
    const auto start = run_.reports.recordStart();
    run_.reports.succeedLogger->doRecord(fmt::format("[{}, {}, {}, {}, {}, {}]", "object size", "md5 value", "src --> dst",
                                        "cost(ms)", "status code", "success message"));
    run_.reports.failedLogger->doRecord(fmt::format("[{}, {}, {}, {}, {}, {}, {}]", "object size", "src --> dst", "cost(ms)",
                                       "status code", "error code", "error message", "request id"));
    run_.reports.warningLogger->doRecord(fmt::format("[{}, {}, {}]", "object size", "src --> dst", "warn message"));
    return start;
  }

  // Takes the keys by value because the destination's may be completed here.
  common::Result<> single(BucketAndKey src, BucketAndKey dst) {
    if (src.key.empty()) return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kSourceKeyEmpty));
    // An empty or folder destination gets the last part of the source key: a/b.txt checked against
    // backup/ becomes backup/b.txt, and against a bare bucket b.txt.
    if (dst.key.empty() || dst.key.ends_with("/")) {
      const size_t at = src.key.rfind('/');
      dst.key += at == std::string::npos ? src.key : src.key.substr(at + 1);
    }
    Side s{src.bucket, src.key}, d{dst.bucket, dst.key};
    // Without forced records the outcome goes to the console alone: no bucket check, no output
    // folder, no counters.
    if (!run_.reports.forceRecord) {
      printCheckParams(false);
      return SingleResult(checkObject(s, d, Reporting::ConsoleOnly, nullptr));
    }
    return startWithBuckets(src, dst, [&]() -> common::Result<> {
      printCheckParams(true);
      const auto start = recordStartFuncForCheck();
      const ObjectResult outcome = checkObject(s, d, Reporting::ConsoleAndRecord, nullptr);
      auto& counters = run_.ctx.counters;
      ++counters.FinishedCount;
      // A download check skipped for its size is Done as well, so it counts as a success beside
      // its warning.
      IsDone(outcome) ? ++counters.SucceedCount : ++counters.FailedCount;
      run_.reports.recordEnd(start);
      // The reports print the failure's line before the task id.
      return SingleResult(outcome);
    });
  }

  // Sends the same customer key header for either side, so one key has to serve both objects.
  vltclient::Result<MetaContext> metadata(const std::string& bucket, const std::string& key) {
    return getObjectMetadataByClient(bucket, key, "", *run_.ctx.client, run_.ctx.payer, own_.customerKey.header());
  }

  // Done when the two match; a failure of a printing mode carries its line.
  ObjectResult checkObject(Side& s, Side& d, Reporting mode, progress::SingleBarChan* bar) {
    // A failed source read is not returned here but passed on, so that it is recorded and printed
    // like any other failure. `!meta` then puts the blame on the source.
    auto meta = metadata(s.bucket, s.key);
    std::optional<vltclient::Error> err;
    if (meta) {
      s.meta = *meta;
    } else {
      err = meta.error();
    }
    return checkObjectWithMetaContext(s, d, err, mode, bar, !meta);
  }

  // Compares one pair and reports it as `mode` asks. Either `s.meta` or `readError` must be set,
  // since doCheck reads the source's size unchecked. `bar` may be null, as it is for a single
  // pair.
  ObjectResult checkObjectWithMetaContext(Side& s, Side& d, const std::optional<vltclient::Error>& readError,
                                          Reporting mode, progress::SingleBarChan* bar, bool sourceBlamed) {
    const std::string size = s.meta ? shownBytes(s.meta->Size) : "n/a";
    // After an abort the pairs still queued come through here: each is recorded and fails without
    // a request, so the pool empties quickly.
    if (mode == Reporting::RecordOnly && run_.reports.aborted()) {
      run_.reports.failedLogger->doRecord(fmt::format("{}, {} --> {}, n/a, n/a, error code [AbortError], error message [Task is "
                                         "aborted], n/a",
                                         size, s.url(), d.url()));
      return failedWith("Task is aborted");
    }
    // Comes before doCheck, so a dry run asks nothing about the destination.
    if (run_.plan.dryRun) return checkDryRun(s, d, readError, mode, bar, size);
    const auto start = run_.ctx.clock.steady();
    std::optional<vltclient::Error> err = readError;
    if (!err) err = doCheck(s, d, bar);
    const int64_t cost = MillisSince(run_.ctx.clock, start);
    // Built after doCheck, which fills in the hash that the text shows for -vdownload.
    const std::string suffix = addlSuccessMsg(s);
    if (records(mode)) {
      if (err) {
        const ErrorInfo info = getErrorInfo(*err);
        // Hands over the statuses that count as grounds for an abort; the walk and the queued
        // checks look at the resulting state through aborted().
        run_.reports.checkAbort(info, {400, 401, 405});
        run_.reports.failedLogger->doRecord(fmt::format("{}, {} --> {}, cost [{}], status [{}], error code [{}], error message [{}], "
                                           "request id [{}]",
                                           size, s.url(), d.url(), cost, info.status, info.code, info.message,
                                           info.requestId));
      } else {
        run_.reports.succeedLogger->doRecord(fmt::format("{}, n/a, {} --> {}, cost [{}], success message [check succeed]{}", size,
                                            s.url(), d.url(), cost, suffix));
      }
    }
    if (mode == Reporting::RecordOnly) {
      // Raises the shared maximum without a lock. A failed exchange reloads `seen`: when 80 is to
      // replace 50 but another worker has just stored 90, the test 80 > 90 ends the loop and 90
      // stays. The loop for the minimum works the same way.
      for (int64_t seen = run_.reports.maxCost; cost > seen && !run_.reports.maxCost.compare_exchange_weak(seen, cost);) {
      }
      for (int64_t seen = run_.reports.minCost; cost < seen && !run_.reports.minCost.compare_exchange_weak(seen, cost);) {
      }
      run_.reports.totalCost += cost;
    } else if (err) {
      // Only an unreadable source is blamed on the source; a mismatch, or a destination that
      // cannot be read, names the destination.
      const Side& blamed = sourceBlamed ? s : d;
      return failedLine(*err, fmt::format("\nCheck failed, {} --> {}, cost [{}], error bucket [{}], error object [{}]",
                                          s.url(), d.url(), cost, blamed.bucket, blamed.key));
    } else {
      const std::string line = fmt::format("Check successfully, {}, {} --> {}, cost [{}]{}", size, s.url(), d.url(),
                                           cost, suffix);
      run_.ctx.console.line("\n" + line);
      doLog(Level::DEBUG, line);
      // A skipped download check ends in this success branch, so its warning is shown after the
      // success line.
      if (const std::string warning = run_.reports.firstWarning(); !warning.empty()) {
        run_.ctx.console.warn(common::CliErrorType{warning});
      }
    }
    // A failure in a folder run carries no line of its own; its details are in the failed report.
    return err ? ObjectResult(Failed{}) : ObjectResult(Done{});
  }

  // A comparison that threw (out of memory, say): recorded as one that failed.
  ObjectResult thrownCheck(const Side& s, const Side& d, const std::string& failure) {
    // Leaves the counters alone, since the worker passes the returned result to handleResult. The
    // size is known only if the source's metadata was.
    const std::string size = s.meta ? shownBytes(s.meta->Size) : "n/a";
    run_.reports.failedLogger->doRecord(fmt::format(
        "{}, {} --> {}, n/a, status [0], error code [], error message [{}], request id []", size, s.url(), d.url(),
        failure));
    return failedWith(failure);
  }

  // The failure of a printing comparison: logged now, its line carried.
  static ObjectResult failedLine(const vltclient::Error& err, const std::string& prefix) {
    const LoggedError logged = doLogError(err, Level::INFO, prefix);
    return Failed{assist::Failure(common::ErrKind::Executed, assist::TerminalLine(logged.text))};
  }

  // Judges by the source alone: the pair fails if its metadata could not be read and is done
  // otherwise.
  ObjectResult checkDryRun(const Side& s, const Side& d, const std::optional<vltclient::Error>& readError, Reporting mode,
                   progress::SingleBarChan* bar, const std::string& size) {
    if (readError) {
      if (records(mode)) {
        run_.reports.failedLogger->doRecord(fmt::format("{}, {} --> {}, n/a, n/a, n/a, error message [dry run done], n/a", size,
                                           s.url(), d.url()));
      }
      if (prints(mode)) return failedLine(*readError, fmt::format("\nCheck dry run failed, {} --> {}", s.url(), d.url()));
      return ObjectResult(Failed{});
    }
    // A pair that is not compared still moves the bar on by one.
    if (bar) bar->Send64(1);
    if (records(mode)) {
      run_.reports.succeedLogger->doRecord(fmt::format("{}, n/a, {} --> {}, n/a, n/a, success message [dry run done], n/a", size,
                                          s.url(), d.url()));
    }
    if (prints(mode)) {
      run_.ctx.console.line(
          assist::TerminalLine(fmt::format("\nCheck dry run successfully, {}, {} --> {}", size, s.url(), d.url())));
    }
    return Done{};
  }

  // What the success line adds, following the chosen criterion. run() lets only one through, so
  // the last case is -vlength.
  std::string addlSuccessMsg(const Side& s) const {
    if (own_.vdownload) return fmt::format(", hash: [{}]", s.hash);
    if (own_.vetag) return fmt::format(", etag: [{}]", s.meta ? s.meta->ETag : "");
    if (run_.plan.engine.verifyMd5) {
      std::string sum;
      if (s.meta) {
        if (auto it = s.meta->Metadata.find("md5chksum"); it != s.meta->Metadata.end()) sum = it->second;
      }
      return fmt::format(", checkSum: [{}]", sum);
    }
    return fmt::format(", content-length: [{}]", s.meta ? s.meta->Size : 0);
  }

  std::string shownBytes(int64_t n) const { return assist::ShownBytes(n, run_.ctx.settings.humanReadableFormat); }

  static vltclient::Error Mismatch(const std::string& text) { return vltclient::FailClient(text).error(); }

  // Sizes first, then the chosen criterion.
  std::optional<vltclient::Error> doCheck(Side& s, Side& d, progress::SingleBarChan* bar) {
    auto dm = metadata(d.bucket, d.key);
    if (!dm) return dm.error();
    // Unequal sizes settle the matter before any tag is compared or any content downloaded. For
    // -vlength this is the whole check, which is why it has no branch below.
    if (dm->Size != s.meta->Size) {
      return Mismatch(fmt::format("the content-length of {} is [{}], but {}'s is [{}]", s.url(), s.meta->Size, d.url(),
                                  dm->Size));
    }
    d.meta = *dm;
    // One server quotes the tag and another does not: the tags are compared quotes aside.
    auto compareEtags = [&](const std::string& a, const std::string& b) -> std::optional<vltclient::Error> {
      // Empty tags are refused before the comparison; otherwise two objects without a tag would
      // pass as equal.
      if (assist::UnquotedETag(a).empty()) return Mismatch(fmt::format("the etag of {} is empty", s.url()));
      if (assist::UnquotedETag(b).empty()) return Mismatch(fmt::format("the etag of {} is empty", d.url()));
      if (!assist::SameETag(a, b))
        return Mismatch(fmt::format("the etag of {} is [{}], but {}'s is [{}]", s.url(), a, d.url(), b));
      return std::nullopt;
    };
    // A missing entry gives an empty sum, which the branch below reports as a mismatch instead of
    // comparing.
    auto md5Of = [](const MetaContext& m) {
      auto it = m.Metadata.find("md5chksum");
      return it == m.Metadata.end() ? std::string() : it->second;
    };
    if (run_.plan.engine.verifyMd5) {
      if (md5Of(*s.meta).empty()) return Mismatch(fmt::format("the md5chksum of {}'s metadata is empty", s.url()));
      if (md5Of(*d.meta).empty()) return Mismatch(fmt::format("the md5chksum of {}'s metadata is empty", d.url()));
      // Digests, not texts: another tool writes the sum in Base64.
      if (!assist::SameMd5Sum(md5Of(*s.meta), md5Of(*d.meta))) {
        return Mismatch(fmt::format("the md5chksum of {}'s metadata is [{}], but {}'s is [{}]", s.url(),
                                    md5Of(*s.meta), d.url(), md5Of(*d.meta)));
      }
    } else if (own_.vetag) {
      return compareEtags(s.meta->ETag, d.meta->ETag);
    } else if (own_.vdownload) {
      // The sizes are equal by now, so testing the source covers both sides. The lower of the two
      // limits decides: with a threshold of 50 MiB a 60 MiB object is skipped although it is far
      // below kDownloadLimit.
      if (s.meta->Size > run_.plan.engine.bigfileThreshold || s.meta->Size > kDownloadLimit) {
        const std::string skip = fmt::format("the size of object {} in bucket {} exceeds {} or {}, so check is skipped",
                                             s.key, s.bucket, run_.plan.engine.bigfileThreshold, kDownloadLimit);
        run_.reports.warningLogger->doRecord(fmt::format("{}, {} --> {}, warn message [{}]", shownBytes(s.meta->Size), s.url(),
                                            d.url(), skip));
        ++run_.ctx.counters.WarningCount;
        run_.reports.recordWarning(skip);
        // A skipped comparison returns as a match; the warning report, the warning count and the
        // recorded warning are what set it apart.
        return std::nullopt;
      }
      // One after the other, so a source that cannot be read saves the download of the
      // destination.
      for (Side* side : {&s, &d}) {
        auto h = getObjectHash(*side);
        if (!h) return h.error();
      }
      if (s.hash != d.hash) return Mismatch(fmt::format("the hash of {} is [{}], but {}'s is [{}]", s.url(), s.hash,
                                                        d.url(), d.hash));
      if (bar) bar->Send64(1);
    }
    return std::nullopt;
  }

  // Downloads the whole object and hashes it as a stream, leaving the digest in `side.hash` for
  // the comparison and for the success line.
  vltclient::Result<std::string> getObjectHash(Side& side) {
    vltclient::GetObjectInput input;
    input.Bucket = side.bucket;
    input.Key = side.key;
    // The reply's encryption header holds no key: the GET needs the one given.
    input.SseHeader = own_.customerKey.header();
    auto out = run_.ctx.client->GetObject(&input, run_.ctx.payerOptions());
    if (!out) return std::unexpected(out.error());
    auto sum = assist::Md5Reader(*out->Body);
    // Closed before the sum is looked at, so that a read that failed halfway releases the body
    // too.
    out->Body->Close();
    if (!sum) return vltclient::FailClient(sum.error().Error());
    side.hash = *sum;
    return side.hash;
  }

  // Lists the source prefix page by page and queues a comparison for each object; the workers
  // start while the listing goes on. The total is known only at its end, and then the pool is
  // drained, the summary written and the result chosen.
  common::Result<> checkDir(const BucketAndKey& src, const BucketAndKey& dst) {
    printCheckParams(true);
    doLog(Level::INFO, fmt::format("Check objects from cloud folder [{}] in the bucket [{}] to cloud folder [{}] in the "
                                   "bucket [{}] ",
                                   src.key, src.bucket, dst.key, dst.bucket));
    const auto start = recordStartFuncForCheck();
    concurrent::RoutinePool pool(run_.plan.jobs, run_.plan.engine.jobsCacheCount);
    auto bar = progress::NewBar(run_.ctx.settings.showProgressBar, run_.ctx.counters);
    bar->SetTemplate("{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}");
    // With force there are no questions, so the bar can run during the listing. Otherwise it
    // starts after the last prompt, further down.
    if (run_.args.batch.force) bar->Start();
    // `listing` is the prefix the walk starts from, `strip` what CheckDestinationKey is given to
    // take off the source keys.
    const transfer::RelativePrefix prefixes = transfer::getRelativePrefix(run_.args.flat, src.key);
    const std::string& relative = prefixes.strip;
    const std::string& listing = prefixes.listing;
    int64_t count = 0;
    // A std::function so that the lambda can call itself for subfolders. It returns an error only
    // for a listing that failed; an abort ends it without one.
    std::function<std::optional<vltclient::Error>(const std::string&)> walk =
        [&](const std::string& prefix) -> std::optional<vltclient::Error> {
      auto input = FirstListingPage<vltclient::ListObjectsInput>(src.bucket, prefix, run_.args.batch.posix,
                                                                 run_.args.batch.encodingType);
      // Belongs to this call, as `input` does, so every folder of the walk has its own page
      // position.
      assist::ListingMarkers markers(input.Marker);
      while (!run_.reports.aborted()) {
        const auto t0 = run_.ctx.clock.steady();
        auto page = run_.ctx.client->ListObjects(&input);
        if (!page) return page.error();
        doLog(Level::INFO, fmt::format("List objects in the bucket [{}] to [check] successfully, cost [{}], request "
                                       "id [{}]",
                                       src.bucket,
                                       MillisSince(run_.ctx.clock, t0),
                                       page->RequestId));
        for (const auto& c : page->Contents) {
          if (run_.reports.aborted()) return std::nullopt;
          const std::string dkey = CheckDestinationKey(dst.key, relative, c.Key, run_.args.flat);
          // No destination key, no pair: the object is neither queued nor counted. A key declined
          // at the prompt is left out in the same way.
          if (dkey.empty()) continue;
          if (!run_.args.batch.force &&
              !run_.ctx.console.confirm(fmt::format("Do you want [check] key [{}] in the bucket [{}] to key [{}] in the bucket "
                                   "[{}] ? Please input (y/n) to confirm:",
                                   c.Key, src.bucket, dkey, dst.bucket))) {
            continue;
          }
          // The listing already gives the source's metadata, so a worker has to ask only for the
          // destination's.
          const MetaContext meta = assist::metaContextOf(c);
          ++count;
          // The sides are copied into the task, since the page they come from is gone by the time
          // a worker may run it, and `mutable` because the comparison fills them in. `bar` is only
          // referred to and must outlive the tasks.
          pool.ExecuteFunc([this, s = Side{src.bucket, c.Key, meta}, d = Side{dst.bucket, dkey}, &bar]() mutable {
            ObjectResult result = Failed{};
            concurrent::RunCatching(
                [&] {
                  result = checkObjectWithMetaContext(s, d, std::nullopt, Reporting::RecordOnly, bar.get(), false);
                },
                [&](const std::string& failure) { result = thrownCheck(s, d, failure); });
            // Outside the caught part, so a comparison that threw is counted just like one that
            // returned.
            handleResult(result, run_.ctx.counters, *bar);
          });
        }
        // In posix mode subfolders arrive as common prefixes. Each is walked to its end before the
        // next page of this folder is asked for, and the first listing error stops the whole walk.
        if (run_.args.batch.posix) {
          for (const std::string& sub : page->CommonPrefixes) {
            if (auto err = walk(sub)) return err;
          }
        }
        if (!page->IsTruncated) {
          doLog(Level::INFO, fmt::format("List objects to [check] finished, bucket [{}], folder [{}] prefix [{}], "
                                         "marker [{}]",
                                         src.bucket, listing, prefix, input.Marker));
          return std::nullopt;
        }
        const std::string next = NextPageMarker(*page);
        // A marker seen before would fetch the same pages over and over; it ends the listing with
        // an error instead.
        if (!markers.advance(next)) {
          return vltclient::Error::Client(assist::markerRepeatedText(src.bucket, input.Marker));
        }
        input.Marker = next;
      }
      return std::nullopt;
    };
    const auto listError = walk(listing);
    if (run_.reports.aborted()) {
      doLog(Level::ERROR,
            "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
    }
    doLog(Level::INFO, fmt::format("Number of objects to check [{}]", count));
    auto& counters = run_.ctx.counters;
    // Counts the pairs queued, including those found before a listing error or an abort.
    counters.TotalCount = count;
    bar->SetTotalCount(count);
    counters.TotalStream = -1;
    if (!run_.args.batch.force) bar->Start();
    // Waits for the queued comparisons, which use `bar`. As `bar` is declared after the pool it is
    // destroyed first, so the shutdown cannot be left to the pool's destructor. The summary below
    // also needs the final counters.
    pool.ShutDown();
    bar->WaitToFinished();
    run_.reports.recordEndWithMetricsV2(start, count, counters.SucceedStream, counters.TotalStream);
    // A failed listing outranks failed pairs in the result, but what was queued before it has been
    // compared and is in the reports.
    if (listError) {
      // Printed before the task id, after the summary.
      const LoggedError logged =
          doLogError(*listError, Level::ERROR, fmt::format("\nList objects from bucket [{}] to check failed", src.bucket));
      return assist::FailWith(common::ErrKind::Uncompleted, assist::TerminalLine(logged.text));
    }
    if (counters.FailedCount >= 1) return assist::FailNamed(common::ErrKind::Uncompleted);
    return {};
  }

  // The folder is shown only where reports are written; a single check without forced records
  // passes false.
  void printCheckParams(bool withOutput) {
    Console& console = run_.ctx.console;
    console.line("");
    // Fixed widths line up the names and values of the three rows in two pairs of columns.
    console.line(fmt::format("{:<17}{:<20}{:<15}{:<20}", "Threshold:",
                          assist::NormalizeBytes(run_.plan.engine.bigfileThreshold, "B"), "Jobs:", run_.plan.jobs));
    console.line(fmt::format("{:<17}{:<20}{:<15}{:<20}", "VerifyLength:", run_.plan.engine.verifyLength,
                          "VerifyMd5:", run_.plan.engine.verifyMd5));
    console.line(fmt::format("{:<17}{:<20}{:<15}{:<20}", "VerifyDownload:", own_.vdownload, "VerifyEtag:", own_.vetag));
    if (withOutput) console.line(fmt::format("OutputDir: {:<30}", assist::NormalizeFilePath(run_.reports.outDir)));
    if (!run_.reports.taskId.empty()) console.line(fmt::format("\nTask id: {}", run_.reports.taskId));
    console.line("");
  }

  // Both refer to objects owned by the caller, so a CheckRun must not outlive RunCheck's call.
  TransferRun& run_;
  const CheckArgs& own_;
};

common::Result<> RunCheck(const CheckArgs& args, RunContext& ctx) {
  // The run gets the shared part of the arguments; CheckRun sees all of them, for the criteria and
  // the customer key that only check has.
  TransferRun run(ctx, "check", args.transfer);
  return CheckRun(run, args).run();
}

// Defined ahead of the options below, which are built from them: objects in one file are
// initialised in the order they are written.
const TransferOptionSet& T = TransferOptions();
const TransferEntries& E = Entries();
// Takes the shared -vlength option, here with check's own wording for the help page; -vmd5 is done
// likewise.
const OptionSpec kVlength = Entry(T.vlength, "-vlength", "check by the object size");
const OptionSpec kVmd5 = Entry(T.vmd5, "-vmd5", "check by the x-vlt-meta-md5chksum of the object metadata");
const OptionSpec kVetag{
    .name = "vetag", .type = OptionType::Bool, .help = {{"-vetag", "check by the ETag of the object"}}};
const OptionSpec kVdownload{.name = "vdownload",
                            .type = OptionType::Bool,
                            .help = {{"-vdownload", "check by downloading calculate whether the md5 hash values"}}};
// These and the options down to kSSecKeyMd5 are accepted on the command line but have no place in
// the syntax lines of kCheck.
const OptionSpec kR = Hidden(shared::Recursive());
const OptionSpec kF = Hidden(shared::Force());
const OptionSpec kFlat{.name = "flat", .type = OptionType::Bool};
const OptionSpec kSSec{.name = "sSec", .type = OptionType::Text};
const OptionSpec kSSecKey{.name = "sSecKey", .type = OptionType::Text};
const OptionSpec kSSecKeyMd5{.name = "sSecKeyMd5", .type = OptionType::Text};
// -u on the syntax line only: the page has always shown it, while check
// refuses it as unknown.
const OptionSpec kUShown{.name = "u"};

}  // namespace

// Ties the command together: `On` links an option to the CheckArgs field it fills,
// TransferOptionsOf and WordsIn reach the shared part through `transfer`, and RunCheck gets the
// filled arguments. It keeps pointers to the options above, which therefore have to be objects of
// static lifetime.
const CommandSpec kCheck{
    .word = "check",
    .description = "checks the objects in the source and destination match.",
    .usage = {"cloud_url cloud_url [options...]"},
    .summary = "checks that the objects in the source and destination match",
    .syntax = {{"Syntax 1:",
                {"vlt://srcbucket[/src_prefix]", "vlt://dstbucket[/dest_prefix]", Opt(E.dryRun), Opt(kUShown),
                 Opt(E.copyOutput, "xxx")},
                {&shared::kConfig, &shared::kCredentials, &shared::kPayer}}},
    .options = TransferOptionsOf(
        &CheckArgs::transfer,
        {&kVlength, &kVmd5, On(kVetag, &CheckArgs::vetag), On(kVdownload, &CheckArgs::vdownload), &E.dryRun,
         &shared::EncodingType(), &E.copyJobs, &E.copyParts, &E.copyOutput, &shared::kConfig, &shared::kCredentials,
         &shared::kPayer, &kR, &kF, &kFlat, On(kSSec, &CheckArgs::customerKey, &CustomerKeyOptions::algorithm),
         On(kSSecKey, &CheckArgs::customerKey, &CustomerKeyOptions::key),
         On(kSSecKeyMd5, &CheckArgs::customerKey, &CustomerKeyOptions::keyMd5), &kUShown}),
    .words = WordsIn<&CheckArgs::transfer, &TransferArgs::urls>(2, BothCloudUrls),
    .run = RunCheck,
};

}  // namespace orvex::storagetool::commands::transfers
