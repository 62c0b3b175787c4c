/*
 * Runs one upload, folder upload, download or copy and turns its outcome into report records,
 * console lines, counters and cost statistics. The transfers follow one path: build the size and
 * route text, bind an engine to it, stop if the run has aborted, settle skips and dry runs, then
 * time the engine call and pass the result to reportSuccess or reportFailure. The Reporting value
 * decides whether a transfer writes records and whether it prints. A failure that prints is
 * returned as its finished line, while other failures carry the error itself.
 */
#include "storagetool/framework/object_transfers.h"

#include <fmt/compile.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>

#include "storagetool/framework/console.h"
#include "storagetool/framework/engine_inputs.h"
#include "storagetool/assist/error_info.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/object_transfers.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/folder_upload.h"
#include "storagetool/transfer/part_plan.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/upload_names.h"

namespace orvex::storagetool::framework {

namespace {

// Measures a transfer on the steady clock, so a change of the system time does not distort its
// cost. It keeps a reference to the clock, which must outlive it. Each call of ms() reads the
// clock again, so callers take one value and use it in the record, the line and the statistics
// alike.
class Stopwatch {
 public:
  explicit Stopwatch(const Clock& clock) : clock_(clock), start_(clock.steady()) {}
  int64_t ms() const { return MillisSince(clock_, start_); }

 private:
  const Clock& clock_;
  std::chrono::steady_clock::time_point start_;
};

// The result views `s` itself, so it must not be kept longer than the string. The callers use it
// within one format call.
std::string_view orNa(const std::string& s) { return s.empty() ? std::string_view("n/a") : std::string_view(s); }

// The failure of a printing transfer: its line, which the caller prints
// where its own lines go (SingleResult).
ObjectResult failedLine(std::string line) { return Failed{assist::Failure(common::ErrKind::Executed, std::move(line))}; }

void appendCloudUrl(std::string& out, const std::string& bucket, const std::string& key, const std::string& versionId) {
  out += "vlt://";
  out += bucket;
  out += '/';
  out += key;
  if (!versionId.empty()) {
    out += "?versionId=";
    out += versionId;
  }
}

std::string cloudUrl(const std::string& bucket, const std::string& key, const std::string& versionId = "") {
  std::string url;
  appendCloudUrl(url, bucket, key, versionId);
  return url;
}

}  // namespace

// The outcome of a skip decision shared by the transfers: `changed` holds
// whether to go on, or the error of an unknown status. A folder's lines
// (`sizedLine` false) start with its route.
ObjectResult ObjectTransfers::reportSkip(Reporting how, std::string_view size, std::string_view route,
                                         const transfer::Result<bool>& changed, int64_t bytes,
                                         progress::SingleBarChan* bar, bool sizedLine) const {
  const std::string lineHead = sizedLine ? fmt::format("{}, {}", size, route) : std::string(route);
  // An unknown status is a failure, not a skip: its record goes to the failed report, and the bar,
  // the finished bytes and the cost statistics stay as they were.
  if (!changed) {
    if (records(how)) {
      reports->failedLogger->doRecord(fmt::format(
          "{}, {}, n/a, n/a, n/a, error message [skip since the status of source is unknown], n/a", size, route));
    }
    if (prints(how)) {
      return failedLine(assist::TerminalText(fmt::format("{}, skip since the status of source is unknown", lineHead)));
    }
    return failedOf(changed.error());
  }
  // An empty object still moves the bar by 1, while FinishedStream takes the true count and gains
  // 0 from it.
  if (bar) bar->Send64(std::max<int64_t>(bytes, 1));
  counters.FinishedStream += bytes;
  if (records(how)) {
    reports->succeedLogger->doRecord(fmt::format(
        "{}, n/a, {}, n/a, n/a, success message [skip since the source is not changed], n/a", size, route));
  }
  if (prints(how)) {
    console->line(assist::TerminalText(fmt::format("{}, skip since the source is not changed", lineHead)));
  }
  return Skipped{};
}

// Reports an object that would have been transferred. The bar and the counter advance as for a
// skip, but the outcome is Done, and the record has n/a for cost and status because nothing was
// sent. An empty `md5` is shown as n/a.
ObjectResult ObjectTransfers::reportDryRun(Reporting how, const std::string& verb, std::string_view size,
                                           const std::string& md5, std::string_view route, int64_t bytes,
                                           progress::SingleBarChan* bar) const {
  if (bar) bar->Send64(std::max<int64_t>(bytes, 1));
  counters.FinishedStream += bytes;
  if (records(how)) {
    reports->succeedLogger->doRecord(
        fmt::format("{}, {}, {}, n/a, n/a, success message [dry run done], n/a", size, orNa(md5), route));
  }
  if (prints(how)) {
    console->line(assist::TerminalLine(fmt::format("\n{} dry run successfully, {}, {}, {}", verb, size, orNa(md5), route)));
  }
  return Done{};
}

// The shared ending of finished transfers. `recordTail` already holds the size, MD5, route, cost
// and status fields in the order of the report's header; the message and request id are added
// here. The cost enters the statistics only for a transfer that does not print, and then only with
// `countsCost`. A printing one uses `line` and `debugLine` instead, so a caller that does not
// print may leave both empty.
ObjectResult ObjectTransfers::reportSuccess(Reporting how, std::string_view message, std::string_view recordTail,
                                            const std::string& line, const std::string& debugLine,
                                            std::string_view requestId, int64_t cost, bool countsCost) const {
  if (records(how)) {
    // Formatted on the stack: the recorder makes the record's one string.
    fmt::memory_buffer record;
    fmt::format_to(std::back_inserter(record), FMT_COMPILE("{}, success message [{}], request id [{}]"), recordTail,
                   message, requestId);
    reports->succeedLogger->doRecord(std::string_view(record.data(), record.size()));
  }
  if (!prints(how)) {
    if (countsCost) recordCost(*reports, cost);
  } else {
    console->line(assist::TerminalLine(line));
    doLog(Level::DEBUG, debugLine);
  }
  return Done{};
}

namespace {

// The console line of a finished transfer and its log line without the
// leading line break.
std::pair<std::string, std::string> successLines(const std::string& verb, std::string_view tail,
                                                 const std::string& requestId) {
  const std::string line = fmt::format("{} successfully, {}, request id [{}]", verb, tail, requestId);
  return {"\n" + line, line};
}

}  // namespace

// Uploads one file. `done` carries the outcome through the steps after the transfer, so a failed
// length check or archive turns a finished upload into a failure, and the snapshot is updated only
// when all of them went through.
ObjectResult ObjectTransfers::upload(const transfer::Engine& batch, const std::string& bucket, const std::string& key,
                                     const transfer::LocalFile& file, const transfer::ObjectAttributes& attributes,
                                     Reporting how, const std::string& archivePath, progress::SingleBarChan* bar,
                                     const std::shared_ptr<ratelimit::RateLimiter>& given) const {
  const std::string size = shownBytes(file.size);
  const std::string route = fmt::format("{} --> {}", file.path, cloudUrl(bucket, key));
  const transfer::Engine engine = batch.forObject(fmt::format("{}, {}", size, route));
  // The failed record is already written at this point, so only the outcome is left to return. The
  // check comes before the file or the service is touched.
  if (recordIfAborted(how, size, route)) return failedWith("Task is aborted");
  // The source checks and the transfer itself share this failure path, the checks with cost 0
  // because the watch has not started. Besides 400, 401 and 405, status 403 is passed to the run's
  // abort check here; downloads and copies leave 403 out.
  auto failed = [&](const transfer::TransferError& error, int64_t cost) {
    return reportFailure(how, fmt::format("{}, {}", size, route),
                  fmt::format("\nUpload failed, {}, cost [{}]", route, cost), error, cost, {400, 401, 405, 403});
  };
  // Before any skip or dry run: a FIFO or device is never uploaded, and its
  // MD5 would never end.
  if (auto regular = transfer::requireRegularFile(file.path); !regular) return failed(regular.error(), 0);
  if (auto named = transfer::requireUtf8Key(file.path, key); !named) return failed(named.error(), 0);
  // This needs only the local path and modified second, so it comes before the `update` check,
  // which has to ask the service about the object.
  if (snapshot && !snapshot->changed(file.path, file.modifiedSecond)) {
    return reportSkip(how, size, route, false, file.size);
  }
  if (update) {
    auto changed = changedSince(engine, bucket, key, file);
    // Both an error and a plain "unchanged" go to reportSkip, which tells them apart; only a true
    // value continues to the upload.
    if (!changed || !*changed) return reportSkip(how, size, route, changed, file.size);
  }
  if (dryRun) {
    std::string md5;
    // A file whose MD5 cannot be computed is shown with n/a, and the dry run still counts as done.
    if (engine.settings().verifyMd5) md5 = md5File(file.path).value_or("");
    return reportDryRun(how, "Upload", size, md5, route, file.size);
  }
  const Stopwatch watch(*clock);
  // A limiter passed in by the caller takes the place of the one this object holds.
  const auto& held = given ? given : limiter;
  auto done = transfer::takesMultipart(engine, file.size)
                  ? transfer::uploadBigFile(engine, bucket, key, file, attributes, bar, held)
                  : transfer::uploadSmallFile(engine, bucket, key, file, attributes, bar, held);
  // The two follow-ups exclude each other: an outcome with an MD5 gets it stored as metadata, and
  // only one without an MD5 has its length checked, if verifyLength is on. Failing to store the
  // MD5 gives a warning; failing the length check fails the upload.
  if (done && !done->md5.empty()) {
    setObjectMd5(engine, bucket, key, done->md5, attributes.metadata,
                 fmt::format("Upload file [{}] as key [{}] in the bucket [{}] successfully - but set object md5 failed -",
                             file.path, key, bucket));
  } else if (done && engine.settings().verifyLength) {
    if (auto r = transfer::checkLengthAfterUploadFile(engine, bucket, key, file, done->requestId); !r) {
      done = transfer::Fail(r.error());
    }
  }
  // After a failed length check `done` holds an error, so the file is not archived. An archive
  // error makes the upload a failure although the object is already stored, and the snapshot then
  // stays unchanged.
  if (done && !archivePath.empty()) {
    doLog(Level::INFO, fmt::format("Start archive file [{}]", file.path));
    // The upload read through any link: the source is checked the same way.
    if (auto r = transfer::archiveFileCommit(engine, bucket, key, archivePath, file, true); !r) done = transfer::Fail(r.error());
  }
  // Read after the MD5, length and archive steps, so the reported cost covers them as well as the
  // transfer.
  const int64_t cost = watch.ms();
  if (!done) return failed(done.error(), cost);
  // The second read before the upload: a file changed meanwhile is sent again next time.
  if (snapshot) snapshot->record(file.path, file.modifiedSecond);
  const std::string tail = fmt::format("{}, {}, {}, cost [{}], status [{}]", size, orNa(done->md5), route, cost,
                                       done->status);
  const auto [line, debugLine] = successLines("Upload", tail, done->requestId);
  return reportSuccess(how, "upload succeed", tail, line, debugLine, done->requestId, cost);
}

// Puts a local folder as an object of size 0. The order is as for files, but it needs no
// regular-file check, and the modified time comes from a stat made here instead of from the
// caller.
ObjectResult ObjectTransfers::uploadFolder(const transfer::Engine& batch, const std::string& bucket, std::string key,
                                           const std::string& path, const transfer::ObjectAttributes& attributes,
                                           Reporting how, const std::string& archivePath,
                                           progress::SingleBarChan* bar) const {
  const std::string size = shownBytes(0);
  // Key "a/b" becomes "a/b/" and an empty key becomes "/". It must happen before the route is
  // built, so that the texts and the requests name the same object.
  if (!key.ends_with("/")) key += "/";
  const std::string route = fmt::format("{} --> {}", path, cloudUrl(bucket, key));
  const transfer::Engine engine = batch.forObject(fmt::format("{}, {}", size, route));
  if (recordIfAborted(how, size, route)) return failedWith("Task is aborted");
  // The name is checked before any request is made, so the cost is 0 and no abort statuses are
  // passed.
  if (auto named = transfer::requireUtf8Key(path, key); !named) {
    return reportFailure(how, fmt::format("{}, {}", size, route), fmt::format("Upload failed, {}, cost [0]", route),
                  named.error(), 0, {});
  }
  struct stat st {};
  // A failed stat does not stop the upload. It only means that `st` holds no usable time, which is
  // why `seen` guards both the check here and the record after the put.
  const bool seen = ::stat(path.c_str(), &st) == 0;
  // A folder the snapshot cannot examine counts as changed.
  if (snapshot && seen && !snapshot->changed(path, st.st_mtime)) {
    return reportSkip(how, size, route, false, 0, bar, false);
  }
  if (update) {
    // A folder object that exists is up to date; one whose status cannot be
    // found is not put.
    auto found = transfer::statObject(engine, bucket, key, "");
    if (found) return reportSkip(how, size, route, false, 0, bar, false);
    // A status such as 404 means the folder object has yet to be made, so the put goes ahead. With
    // one such as 503 nothing is known about it, and it is reported as an unknown status.
    if (!meansMissing(transfer::serviceStatus(found.error()))) {
      return reportSkip(how, size, route, transfer::Fail(found.error()), 0, bar, false);
    }
  }
  // Folders do not go through reportDryRun because their console line is just the route, with no
  // size or MD5, and the bar moves by one step.
  if (dryRun) {
    if (bar) bar->Send64(1);
    if (records(how)) {
      reports->succeedLogger->doRecord(
          fmt::format("{}, n/a, {}, n/a, n/a, success message [dry run done], n/a", size, route));
    }
    if (prints(how)) console->line(assist::TerminalText(fmt::format("{}, dry run done", route)));
    return Done{};
  }
  const Stopwatch watch(*clock);
  auto done = transfer::uploadFolder(engine, bucket, key, attributes);
  if (done && !archivePath.empty()) {
    doLog(Level::INFO, fmt::format("Start archive folder [{}]", path));
    transfer::archiveFolderCommit(engine, archivePath, path);
  }
  const int64_t cost = watch.ms();
  if (!done) {
    return reportFailure(how, fmt::format("{}, {}", size, route), fmt::format("Upload failed, {}, cost [{}]", route, cost),
                  done.error(), cost, {400, 401, 405, 403});
  }
  // Recorded only after a successful put and with the time read before it, so a failed folder is
  // not marked as sent, and one changed during the upload differs from its record next time.
  if (snapshot && seen) snapshot->record(path, st.st_mtime);
  if (bar) bar->Send64(1);
  const std::string line = fmt::format("Upload successfully, {}, cost [{}]", route, cost);
  // The console line leaves the request id out; the log line and the record carry it.
  return reportSuccess(how, "succeed", fmt::format("{}, n/a, {}, cost [{}], status [{}]", size, route, cost, done->status),
                       line, fmt::format("{}, request id [{}]", line, done->requestId), done->requestId, cost);
}

// Looks the object up first and passes the result on, error included, so a failed lookup is
// reported as a failed download.
ObjectResult ObjectTransfers::download(const transfer::Engine& engine, const std::string& bucket,
                                       const std::string& key, const std::string& versionId, const std::string& target,
                                       Reporting how) const {
  return downloadWithMeta(engine, bucket, key, versionId, target, transfer::statObject(engine, bucket, key, versionId),
                          how, nullptr);
}

ObjectResult ObjectTransfers::downloadWithMeta(const transfer::Engine& batch, const std::string& bucket,
                                               const std::string& key, const std::string& versionId,
                                               const std::string& target, const transfer::Result<MetaContext>& meta,
                                               Reporting how, progress::SingleBarChan* bar,
                                               const std::shared_ptr<ratelimit::RateLimiter>& given) const {
  // Splits the result into two pointers, of which exactly one is set. Both point into `meta`,
  // which the caller keeps alive during the call.
  return downloadListed(batch, bucket, key, versionId, target, meta ? &*meta : nullptr, meta ? nullptr : &meta.error(),
                        how, bar, given);
}

ObjectResult ObjectTransfers::downloadWithMeta(const transfer::Engine& batch, const std::string& bucket,
                                               const std::string& key, const std::string& versionId,
                                               const std::string& target, const MetaContext& meta, Reporting how,
                                               progress::SingleBarChan* bar,
                                               const std::shared_ptr<ratelimit::RateLimiter>& given) const {
  return downloadListed(batch, bucket, key, versionId, target, &meta, nullptr, how, bar, given);
}

// Either `meta` or `failure` must be set. Without `meta` the folder check, the skip and the dry
// run are passed over, and the failure is reported like that of a transfer, with n/a as the size.
ObjectResult ObjectTransfers::downloadListed(const transfer::Engine& batch, const std::string& bucket,
                                             const std::string& key, const std::string& versionId,
                                             const std::string& target, const MetaContext* meta,
                                             const transfer::TransferError* failure, Reporting how,
                                             progress::SingleBarChan* bar,
                                             const std::shared_ptr<ratelimit::RateLimiter>& given) const {
  const std::string size = meta ? shownBytes(meta->Size) : "n/a";
  // "<size>, <route>" heads the engine's warnings; the route is its tail.
  std::string head;
  head.reserve(size.size() + bucket.size() + key.size() + versionId.size() + target.size() + 32);
  head += size;
  head += ", ";
  appendCloudUrl(head, bucket, key, versionId);
  head += " --> ";
  head += target;
  const transfer::Engine engine = batch.forObject(std::move(head));
  const std::string_view line = engine.warningHead();
  const std::string_view route = line.substr(size.size() + 2);
  if (recordIfAborted(how, size, route)) return failedWith("Task is aborted");
  const bool folderKey = key.ends_with("/");
  // Before any skip or dry run: a local folder would drop what the object holds.
  if (meta && folderKey) {
    if (auto empty = transfer::requireEmptyFolderKey(bucket, key, meta->Size); !empty) {
      return reportFailure(how, line, fmt::format("\nDownload failed, {}, cost [0]", route), empty.error(),
                           0, {400, 401, 405});
    }
  }
  if (meta && update) {
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A folder of a batch is there already; a file is when it is as large and
    // at least as new.
    const bool same = exists && (S_ISDIR(st.st_mode) ? folderKey && how == Reporting::RecordOnly
                                                     : st.st_size == meta->Size &&
                                                           st.st_mtime >= vltclient::UnixSeconds(meta->LastModified));
    // For an object of 10 bytes modified at second 100, a local file of 10 bytes from second 100
    // is skipped, while one of 9 bytes or from second 99 is downloaded again.
    if (same) return reportSkip(how, size, route, false, meta->Size, bar);
  }
  if (meta && dryRun) return reportDryRun(how, "Download", size, "", route, meta->Size, bar);
  const Stopwatch watch(*clock);
  // The order of the cases matters: without metadata there is no size to read, so the lookup's
  // error is returned first. A folder key has no content to fetch and needs only the target. For
  // the rest the size decides, and one equal to the threshold already takes the big-file way.
  const auto done = [&]() -> transfer::Result<transfer::DownloadOutcome> {
    if (!meta) return transfer::Fail(*failure);
    if (folderKey) return transfer::downloadFolderObject(target, bar);
    const auto& held = given ? given : limiter;
    return meta->Size >= engine.settings().bigfileThreshold
               ? transfer::downloadBigFile(engine, bucket, key, versionId, target, *meta, bar, held)
               : transfer::downloadSmallFile(engine, bucket, key, versionId, target, *meta, bar, held);
  }();
  const int64_t cost = watch.ms();
  if (!done) {
    return reportFailure(how, line, fmt::format("\nDownload failed, {}, cost [{}]", route, cost),
                         done.error(), cost, {400, 401, 405});
  }
  // `tailText` views this buffer, so the buffer must stay unchanged until the report is made.
  fmt::memory_buffer tail;
  fmt::format_to(std::back_inserter(tail), FMT_COMPILE("{}, {}, {}, cost [{}], status [{}]"), size, orNa(done->md5),
                 route, cost, done->status);
  const std::string_view tailText(tail.data(), tail.size());
  // A folder is no transfer: its cost stays out of the statistics. The
  // console lines are made only for a transfer that prints.
  if (!prints(how)) return reportSuccess(how, "download succeed", tailText, {}, {}, done->requestId, cost, !folderKey);
  const auto [shown, debugLine] = successLines("Download", tailText, done->requestId);
  return reportSuccess(how, "download succeed", tailText, shown, debugLine, done->requestId, cost, !folderKey);
}

// Reads the source through the cross-region client when the engine has one, else through the
// engine itself. The client's error is converted, so callers see the same error type either way.
transfer::Result<MetaContext> copySourceMeta(const transfer::Engine& engine, const std::string& bucket,
                                             const std::string& key, const std::string& versionId) {
  if (!engine.crrClient) return transfer::statObject(engine, bucket, key, versionId);
  auto meta = getObjectMetadataByClient(bucket, key, versionId, *engine.crrClient, engine.settings().payer);
  if (!meta) return transfer::Fail(transfer::TransferError::Of(meta.error()));
  return *meta;
}

ObjectResult ObjectTransfers::copy(const transfer::Engine& engine, const std::string& sourceBucket,
                                   const std::string& sourceKey, const std::string& versionId,
                                   const std::string& bucket, const std::string& key,
                                   const transfer::ObjectAttributes& attributes, Reporting how) const {
  return copyWithMeta(engine, sourceBucket, sourceKey, versionId,
                      copySourceMeta(engine, sourceBucket, sourceKey, versionId), bucket, key, attributes, how, nullptr);
}

// Copies one object within a region, or across regions when the engine has a cross-region client.
// That choice also decides what the bar counts, whether a limiter applies and how the result is
// worded. A failed `meta` passes over the skip and the dry run and is reported as the copy's
// failure. `barCountsParts` matters only to a big copy within a region.
ObjectResult ObjectTransfers::copyWithMeta(const transfer::Engine& batch, const std::string& sourceBucket,
                                           const std::string& sourceKey, const std::string& versionId,
                                           const transfer::Result<MetaContext>& meta, const std::string& bucket,
                                           const std::string& key, const transfer::ObjectAttributes& attributes,
                                           Reporting how, progress::SingleBarChan* bar,
                                           const std::shared_ptr<ratelimit::RateLimiter>& given,
                                           bool barCountsParts) const {
  const std::string route =
      fmt::format("{} --> {}", cloudUrl(sourceBucket, sourceKey, versionId), cloudUrl(bucket, key));
  const std::string size = meta ? shownBytes(meta->Size) : "n/a";
  const transfer::Engine engine = batch.forObject(fmt::format("{}, {}", size, route));
  const bool crossRegion = engine.crrClient != nullptr;
  // A cross-region bar counts bytes, also of what is skipped.
  progress::SingleBarChan* skipBar = crossRegion ? bar : nullptr;
  if (recordIfAborted(how, size, route)) return failedWith("Task is aborted");
  if (meta && update) {
    // Skipped when the destination holds an object of the same size at
    // least as new as the source; a destination that cannot be read is
    // copied.
    auto target = transfer::statObject(engine, bucket, key, "");
    // With lastModifyOnly set, a differing size does not count and the two times alone decide.
    if (target && !isChangedWithMeta(meta->Size, vltclient::UnixSeconds(meta->LastModified),
                                     target->Size, vltclient::UnixSeconds(target->LastModified),
                                     lastModifyOnly)) {
      return reportSkip(how, size, route, false, meta->Size, skipBar);
    }
  }
  if (meta && dryRun) {
    // No MD5 is computed for a copy's dry run. The one shown is taken from the source's own
    // metadata, under the same name that setObjectMd5 writes, and only with verifyMd5 on.
    const auto md5 = meta->Metadata.find("md5chksum");
    return reportDryRun(how, "Copy", size, engine.settings().verifyMd5 && md5 != meta->Metadata.end() ? md5->second : "",
                        route, meta->Size, skipBar);
  }
  const Stopwatch watch(*clock);
  // Starts as a failure, so that missing metadata runs straight into the failure report below.
  // With metadata, one of the branches replaces this value.
  transfer::Result<transfer::CopyOutcome> done = transfer::Fail(meta ? transfer::TransferError{} : meta.error());
  if (meta) {
    const transfer::CopySource source{sourceBucket, sourceKey, versionId, *meta};
    // One CopyObject holds at most 5 GiB.
    const bool big = meta->Size >= engine.settings().bigfileThreshold || (!crossRegion && meta->Size >= transfer::kMaxPartSize);
    // The size cap above applies only within a region; across regions the threshold alone picks
    // the big copy. Only the cross-region calls are given a limiter, and within a region only the
    // big copy is given the bar.
    if (crossRegion) {
      const auto& crrLimiter = given ? given : limiter;
      done = big ? transfer::copyBigObjectCrr(engine, source, bucket, key, attributes, bar, crrLimiter)
                 : transfer::copySmallObjectCrr(engine, source, bucket, key, attributes, bar, crrLimiter);
      // An empty object moved no byte: its one step.
      if (done && bar && meta->Size <= 0) bar->Send64(1);
    } else {
      done = big ? transfer::copyBigObject(engine, source, bucket, key, attributes, bar, barCountsParts)
                 : transfer::copySmallObject(engine, source, bucket, key, attributes);
    }
  }
  const int64_t cost = watch.ms();
  if (!done) {
    return reportFailure(how, fmt::format("{}, {}", size, route),
                  fmt::format("\nCopy failed, {}, cost [{}]", route, cost), done.error(), cost, {400, 401, 405});
  }
  // This runs after the cost was read, so its time is not part of the reported cost, and a failure
  // leaves the copy a success with a warning.
  if (!done->md5.empty()) {
    setObjectMd5(engine, bucket, key, done->md5, attributes.metadata,
                 fmt::format("Copy key [{}] in the bucket [{}] as key [{}] in the bucket [{}] successfully - but set "
                             "object md5 failed",
                             sourceKey, sourceBucket, key, bucket));
  }
  const std::string record =
      fmt::format("{}, {}, {}, cost [{}], status [{}]", size, orNa(done->md5), route, cost, done->status);
  // The log line of a copy leaves the MD5 out; a cross-region line shows it.
  const auto [plain, debugLine] =
      successLines("Copy", fmt::format("{}, {}, cost [{}], status [{}]", size, route, cost, done->status),
                   done->requestId);
  const std::string line = crossRegion ? successLines("Copy", record, done->requestId).first : plain;
  return reportSuccess(how, crossRegion ? "copy done" : "copy succeed", record, line, debugLine,
                       done->requestId, cost);
}

// True means the source has to be transferred. Sizes 10 and 12 differ, so that is a change unless
// lastModifyOnly is set. With the size settled, only a strictly newer source counts: second 101
// against 100 is a change, 100 against 100 is not.
bool isChangedWithMeta(int64_t fileSize, int64_t fileSecond, int64_t objectSize, int64_t objectSecond,
                       bool lastModifyOnly) {
  if (fileSize != objectSize && !lastModifyOnly) return true;
  return fileSecond > objectSecond;
}

// Decides whether a failed lookup may be read as "no such object": 404 and 403 give true, while
// 408, 503 and 0 give false, because they leave open whether the object exists.
bool meansMissing(int status) { return status >= 300 && status <= 499 && status != 408; }

// Starts the reports and writes their column titles. The succeed and failed reports have seven
// columns each, but only the first has an MD5 and only the second an error code. The record
// formats in the report methods follow this order, so a change to one needs the same change in the
// other.
std::chrono::system_clock::time_point recordStartWithTitles(RunReports& reports, const std::string& sizeTitle) {
  const auto start = reports.recordStart();
  reports.succeedLogger->doRecord(fmt::format("[{}, {}, {}, {}, {}, {}, {}]", sizeTitle, "md5 value", "src --> dst",
                                              "cost(ms)", "status code", "success message", "request id"));
  reports.failedLogger->doRecord(fmt::format("[{}, {}, {}, {}, {}, {}, {}]", sizeTitle, "src --> dst", "cost(ms)",
                                             "status code", "error code", "error message", "request id"));
  reports.warningLogger->doRecord(fmt::format("[{}, {}, {}]", sizeTitle, "src --> dst", "warn message"));
  return start;
}

// Adds one transfer's cost to the run's statistics. The largest and smallest values are set by
// compare-exchange, so tasks running at the same time do not overwrite a better value.
void recordCost(RunReports& reports, int64_t cost) {
  reports.totalCost += cost;
  // With cost 50 and a maximum of 30, another task may store 40 first: the exchange fails, loads
  // 40 into `seen`, and the next round stores 50. Had the other task stored 60, the loop would end
  // and leave it.
  for (int64_t seen = reports.maxCost.load(); cost > seen && !reports.maxCost.compare_exchange_weak(seen, cost);) {
  }
  // Only a cost below the current minimum is stored, so minCost has to start above the real costs;
  // from 0 it would stay at 0.
  for (int64_t seen = reports.minCost.load(); cost < seen && !reports.minCost.compare_exchange_weak(seen, cost);) {
  }
}

// Tells upload whether the file must be sent. A missing object counts as changed, and another
// lookup error is returned as an error, so that the file is not sent on a guess.
transfer::Result<bool> ObjectTransfers::changedSince(const transfer::Engine& engine, const std::string& bucket,
                                                     const std::string& key, const transfer::LocalFile& file) const {
  auto meta = transfer::statObject(engine, bucket, key, "");
  if (!meta) {
    if (meansMissing(transfer::serviceStatus(meta.error()))) return true;
    return transfer::Fail(meta.error());
  }
  const int64_t objectSecond = vltclient::UnixSeconds(meta->LastModified);
  return isChangedWithMeta(file.size, file.modifiedSecond, meta->Size, objectSecond, lastModifyOnly);
}

// Stores the MD5 in the object's metadata after a transfer. It returns nothing: a bucket version
// that does not allow it or a failed request ends in a warning, so the transfer's own result
// stands.
void ObjectTransfers::setObjectMd5(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                                   const std::string& md5, const std::map<std::string, std::string>& meta,
                                   const std::string& failed) const {
  // Without a bucketVersion function the version counts as unknown and the request is not made.
  const std::string version = bucketVersion ? bucketVersion(bucket) : "unknown";
  if (version == "unknown") {
    engine.warn(fmt::format("Bucket [{}] cannot support setObjectMetadata interface, because of vlt version check "
                            "failed - so skip set object md5",
                            bucket));
    return;
  }
  if (version.empty() || version < "3.0") {
    engine.warn(fmt::format("Bucket [{}] cannot support setObjectMetadata interface - so skip set object md5", bucket));
    return;
  }
  vltclient::SetObjectMetadataInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.MetadataDirective = "REPLACE_NEW";
  in.Metadata = meta;
  // Set after the given metadata is copied in, so an entry of that name in `meta` gives way to the
  // new MD5.
  in.Metadata["md5chksum"] = md5;
  if (auto r = engine.client().SetObjectMetadata(&in, engine.requestOptions()); !r) {
    const ErrorInfo info = transfer::InfoOf(transfer::TransferError::Of(r.error()));
    engine.warn(fmt::format("{} status [{}] - error code [{}] - error message [{}] - request id [{}]", failed,
                            info.status, info.code, info.message, info.requestId));
  }
}

std::string ObjectTransfers::shownBytes(int64_t n) const { return assist::ShownBytes(n, humanReadable); }

// Only transfers that report by records alone are stopped by an abort; others go on. The record is
// written here, so a caller that gets true just returns its failure.
bool ObjectTransfers::recordIfAborted(Reporting how, std::string_view size, std::string_view route) const {
  if (how != Reporting::RecordOnly || !reports->aborted()) return false;
  reports->failedLogger->doRecord(
      fmt::format("{}, {}, n/a, n/a, error code [AbortError], error message [Task is aborted], n/a", size, route));
  return true;
}

// `line` heads the record and `head` the console text. The abort check sees the error before it is
// recorded. A failed transfer that does not print still adds its cost to the statistics and
// returns the error itself; one that prints logs its text at INFO and returns it as the line.
ObjectResult ObjectTransfers::reportFailure(Reporting how, std::string_view line, const std::string& head,
                                            const transfer::TransferError& e, int64_t cost,
                                            const std::vector<int>& abortStatuses) const {
  const ErrorInfo info = transfer::InfoOf(e);
  if (records(how)) {
    reports->checkAbort(info, abortStatuses);
    reports->failedLogger->doRecord(
        fmt::format("{}, cost [{}], status [{}], error code [{}], error message [{}], request id [{}]", line, cost,
                    info.status, info.code, info.message, info.requestId));
  }
  if (!prints(how)) {
    recordCost(*reports, cost);
    return failedOf(e);
  }
  // An error that came from the service is shown as it is. Others, such as a failed source check,
  // have no service reply behind them and are wrapped as a client error made from their text.
  const vltclient::Error shown =
      e.cause && e.cause->Service() ? *e.cause : vltclient::Error::Client(transfer::errorText(e));
  const std::string text = assist::LoggedErrorOf(shown, head).text;
  doLog(Level::INFO, text);
  return failedLine(assist::TerminalLine(text));
}

}  // namespace orvex::storagetool::framework
