#include "storagetool/commands/transfers/cp_folders.h"

#include "storagetool/commands/transfers/upload_by_object.h"
#include "storagetool/commands/transfers/upload_branch.h"

#include "storagetool/transfer/folder_filters.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/object_meta.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/engine_inputs.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/commands/transfers/delete_plan.h"
#include "storagetool/commands/transfers/object_workers.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_copy.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/folder_upload.h"
#include "storagetool/transfer/listing.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {


common::Result<> listingOutcome(const transfer::Result<>& listed) {
  if (listed) return {};
  return assist::FailWith(common::ErrKind::Uncompleted, texts::Error(listed.error().message));
}

// The run's result of its one object: a skip is none; a failure carries the
// line the transfer left to print.
common::Result<> outcomeOf(const ObjectResult& result) {
  return IsSkipped(result) ? common::Result<>{} : SingleResult(result);
}

// How a tree transfer's reports look: the first column of the headers,
// whether the banner shows the temporary-file folder, and whether the
// summary tells the bytes (the folder engines publish the totals).
struct ReportShape {
  std::string sizeTitle;
  bool showTempFileDir = false;
  bool bytesSummary = false;
};

}  // namespace

void recordFailure(TransferRun& run, const std::string& route, const transfer::TransferError& error) {
  countResult(run.ctx.counters, failedOf(error), 0, 0);
  if (error.kind == transfer::FailureKind::Aborted) {
    run.reports.failedLogger->doRecord(
        fmt::format("n/a, {}, n/a, n/a, error code [AbortError], error message [Task is aborted], n/a", route));
    return;
  }
  // The form -recover reads back.
  const ErrorInfo info = transfer::InfoOf(error);
  // Past the fast-fail budget these statuses stop the folder's scan.
  run.reports.checkAbort(info, {400, 401, 405});
  run.reports.failedLogger->doRecord(
      fmt::format("n/a, {}, n/a, status [{}], error code [{}], error message [{}], request id [{}]", route, info.status,
                  info.code, info.message, info.requestId));
}

transfer::FolderUploadOptions folderUploadOptions(TransferRun& run, const transfer::Engine& engine,
                                                  const std::string& bucket,
                                                  const transfer::ObjectAttributes& attributes) {
  transfer::FolderUploadOptions options;
  options.jobs = run.plan.jobs;
  options.flat = run.args.flat;
  options.link = run.args.link;
  options.archiveDir = run.plan.arcDir.empty() ? "" : assist::NormalizeFilePath(run.plan.arcDir);
  options.attributes = attributes;
  options.filters = folderFilters(run);
  options.snapshot = run.args.snapshot;
  options.disableDirObject = run.args.disableDirObject;
  options.aborted = [&run] { return run.reports.aborted(); };
  // What failed before its upload began, or whose job threw: the files and
  // folders uploaded write their own records.
  options.report = [&run, bucket](const std::string& path, const std::string& key, const transfer::Result<>& outcome) {
    if (!outcome) recordFailure(run, fmt::format("{} --> vlt://{}/{}", path, bucket, key), outcome.error());
  };
  options.uploadOne = [&run, &engine, bucket, attributes](const std::string& key, const std::string& archive,
                                                          const transfer::LocalFile& file, progress::SingleBarChan* bar,
                                                          const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
    return memberOutcome(countResult(run.ctx.counters,
                                     objectTransfers(run).upload(engine, bucket, key, file, attributes,
                                                                 Reporting::RecordOnly, archive, bar, limiter),
                                     file.size, 1));
  };
  options.uploadFolderOne = [&run, &engine, bucket, attributes](const std::string& path, const std::string& key,
                                                                const std::string& archive,
                                                                progress::SingleBarChan* bar) {
    return memberOutcome(countResult(
        run.ctx.counters,
        objectTransfers(run).uploadFolder(engine, bucket, key, path, attributes, Reporting::RecordOnly, archive, bar),
        0, 1));
  };
  options.skipped = [&run, bucket](const std::string& path, const std::string& key, int64_t size) {
    countResult(run.ctx.counters, Skipped{}, 0, 0);
    run.ctx.counters.FinishedStream += size;
    run.reports.succeedLogger->doRecord(fmt::format(
        "{}, n/a, {} --> vlt://{}/{}, n/a, n/a, success message [skip since the source is not changed], n/a",
        assist::ShownBytes(size, run.ctx.settings.humanReadableFormat), path, bucket, key));
  };
  return options;
}

// Runs `transfer` with the reports open, then writes the counts.
static common::Result<> inReports(TransferRun& run, const std::vector<std::string>& buckets, const ReportShape& shape,
                                  const std::function<common::Result<>(const transfer::Engine&)>& transfer) {
  return ensureBucketsAndStartAction(
      run, buckets,
      [&]() -> common::Result<> {
        printParams(run, true, true, !shape.showTempFileDir, shape.showTempFileDir);
        const auto start = recordStartWithTitles(run, shape.sizeTitle);
        const transfer::Engine engine = makeEngine(run);
        auto result = transfer(engine);
        // The failure's lines come before the summary.
        if (!result) result = common::Fail(ReportNow(run.ctx.console, result.error()));
        const auto& c = run.ctx.counters;
        if (shape.bytesSummary) {
          run.reports.recordEndWithMetricsV2(start, c.FinishedCount, c.SucceedStream, c.TotalStream);
        } else {
          run.reports.recordEndWithMetrics(start, c.FinishedCount);
        }
        if (!result) return result;
        if (c.FailedCount > 0) return assist::FailNamed(common::ErrKind::Uncompleted);
        return {};
      },
      false);
}

common::Result<TransferUrls> TransferRun::prepareUrls() {
  const std::vector<std::string>& words = args.urls.typed;
  if (words.size() < 2) {
    ctx.showHelp();
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kInvalidArgs));
  }
  auto urls = classifyUrls(words);
  if (urls) {
    if (auto rest = CheckedRest(args.urls, ctx); !rest) urls = common::Fail(rest.error());
  }
  if (!urls) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, urls.error()));
  if (auto planned = prepareOptions(*this); !planned) return common::Fail(planned.error());
  return urls;
}

common::Result<TransferUrls> TransferRun::prepareUrlsForDelete() {
  auto urls = prepareUrls();
  if (!urls) return urls;
  // A command that fixes -r and -u itself (sync) needs no word of them.
  if (auto ok = checkDeletePrerequisites(!forced, urls->mode, plan.update, args.batch.recursive, args.del,
                                         assist::NormalizeFilePath(urls->source));
      !ok) {
    return common::Fail(ok.error());
  }
  return urls;
}

common::Result<> checkEncodingType(const TransferRun& run) {
  if (run.args.batch.encodingType.empty() || run.args.batch.encodingType == "url") return {};
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidEncodingType(run.args.batch.encodingType)));
}

common::Result<> runSingleObject(TransferRun& run, const std::vector<std::string>& buckets,
                                 const std::function<ObjectResult(Reporting how)>& task, bool showVerify,
                                 bool showTempFileDir, const std::string& sizeTitle) {
  if (run.reports.forceRecord) {
    return ensureBucketsAndStartAction(
        run, buckets,
        [&]() -> common::Result<> {
          printParams(run, true, showVerify, false, showTempFileDir);
          recordStartWithTitles(run, sizeTitle);
          // The reports print the failure's line before the task id.
          return outcomeOf(countResult(run.ctx.counters, task(Reporting::ConsoleAndRecord), 0, 0));
        },
        true);
  }
  printParams(run, false, showVerify, false, showTempFileDir);
  auto result = outcomeOf(task(Reporting::ConsoleOnly));
  if (const std::string warning = run.reports.firstWarning(); !warning.empty()) {
    // The failure's line comes first.
    if (!result) result = common::Fail(ReportNow(run.ctx.console, result.error()));
    run.ctx.console.warn(common::CliErrorType{warning});
  }
  return result;
}

common::Result<> uploadFolderTree(TransferRun& run, const FolderTarget& target,
                                  const transfer::ObjectAttributes& attributes) {
  const std::string& bucket = target.bucket;
  const std::string& keyPrefix = target.keyPrefix;
  const std::string& folder = target.folder;
  if (!run.plan.arcDir.empty() && assist::NormalizeFilePath(run.plan.arcDir) == folder) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kUploadFolderIsArchiveDir));
  }
  doLog(Level::INFO, fmt::format("Upload objects from local folder [{}] to cloud folder [{}] in the bucket [{}]", folder,
                                 keyPrefix, bucket));
  // A plain run's engine keeps the snapshot itself; -u and -dryRun read it here.
  const bool byObject = run.plan.update || run.plan.dryRun;
  if (byObject) {
    if (auto opened = openSnapshot(run); !opened) return opened;
  }
  const ReportShape shape{"file size", false, !byObject};
  auto result = inReports(run, {bucket}, shape, [&](const transfer::Engine& engine) -> common::Result<> {
    if (!byObject) {
      transfer::FolderUploadOptions options = folderUploadOptions(run, engine, bucket, attributes);
      options.flat = target.flatWalk;
      options.archiveDir = target.archiveDir;
      auto done = transfer::uploadDir(engine, bucket, keyPrefix, folder, options);
      ShowEngineFailure(run.ctx.console, done);
      // The snapshot's set-up failed before anything was uploaded.
      if (!done && done.error().kind != transfer::FailureKind::Uncompleted && run.ctx.counters.FailedCount == 0) {
        return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(done.error().message));
      }
      return {};
    }
    return uploadTreeByObject(run, engine, target, attributes);
  });
  closeSnapshot(run);
  return result;
}

common::Result<> downloadFolderTree(TransferRun& run, const std::string& bucket, const std::string& prefix,
                                    const std::string& folder, std::string_view refusalEnd) {
  if (const auto seen = run.ctx.files.stat(folder); seen && !seen->isFolder) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::CannotDownloadToFolder(folder, refusalEnd)));
  }
  const ReportShape shape{"object size", true, !run.plan.update && !run.plan.dryRun};
  return inReports(run, {bucket}, shape, [&](const transfer::Engine& engine) -> common::Result<> {
    // Made once the bucket is known to be there.
    if (!run.plan.dryRun && !run.ctx.files.exists(folder)) {
      if (auto made = assist::MkdirAll(folder, 0777); !made) {
        return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, made.error()));
      }
    }
    if (!run.plan.update && !run.plan.dryRun) {
      transfer::FolderDownloadOptions options;
      options.jobs = run.plan.jobs;
      options.flat = run.args.flat;
      options.byFolder = run.args.batch.posix;
      options.filters = folderFilters(run);
      options.aborted = [&run] { return run.reports.aborted(); };
      // Only an object whose download threw reaches it: downloadOne records the others.
      options.report = [&run, &bucket, &folder](const std::string& key, const std::string& path,
                                                const transfer::Result<transfer::DownloadOutcome>& outcome) {
        if (!outcome) {
          recordFailure(run, fmt::format("vlt://{}/{} --> {}", bucket, key, path.empty() ? folder : path),
                        outcome.error());
        }
      };
      options.downloadOne = [&](const std::string& key, const transfer::Result<std::string>& path,
                                const MetaContext& listed, progress::SingleBarChan* bar,
                                const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
        // A key with no local path fails as its download.
        const ObjectResult result =
            path ? objectTransfers(run).downloadWithMeta(engine, bucket, key, "", *path, listed, Reporting::RecordOnly,
                                                         bar, limiter)
                 : objectTransfers(run).downloadWithMeta(engine, bucket, key, "", folder,
                                                         transfer::Result<MetaContext>(transfer::Fail(path.error())),
                                                         Reporting::RecordOnly, bar, limiter);
        // A folder moves no byte and sends no request.
        const bool folderKey = key.ends_with("/");
        return memberOutcome(countResult(run.ctx.counters, result, folderKey ? 0 : listed.Size, folderKey ? 0 : 1));
      };
      // A failed listing's line comes before the summary; the objects' failures are counted.
      if (auto done = transfer::downloadDir(engine, bucket, prefix, folder, options); !done) {
        ShowEngineFailure(run.ctx.console, done);
        return assist::FailNamed(common::ErrKind::Uncompleted);
      }
      return {};
    }
    const transfer::RelativePrefix rp = transfer::getRelativePrefix(run.args.flat, prefix);
    Workers workers(run, run.plan.jobs);
    const transfer::FolderFilters filters = folderFilters(run);
    auto listed = transfer::walkObjects(engine, engine.client(), bucket, rp.listing, [&](const vltclient::Content& e) {
      if (!filters.takesObject(e.Key, transfer::unixSecondsOf(e.LastModified))) return true;
      auto path = transfer::localPathForKey(engine.settings(), folder, rp.strip, bucket, e.Key, e.Size);
      const std::string route = fmt::format("vlt://{}/{} --> {}", bucket, e.Key, path ? *path : folder);
      if (!path) {
        recordFailure(run, route, path.error());
      } else if (e.Key.ends_with("/")) {
        // A folder key is a local folder: the listing says all it needs.
        MetaContext listed = assist::metaContextOf(e);
        listed.Size = 0;
        const ObjectResult result = objectTransfers(run).downloadWithMeta(engine, bucket, e.Key, "", *path, listed,
                                                                          Reporting::RecordOnly, nullptr);
        countResult(run.ctx.counters, result, 0, 0);
      } else {
        // The listing gave the size, entity tag and time the update rule and
        // the download need: no object is asked for them again.
        workers.run(route, [&, key = e.Key, target = *path, listed = assist::metaContextOf(e)] {
          if (!run.plan.dryRun) (void)assist::MkdirAll(std::filesystem::path(target).parent_path().string(), 0777);
          countResult(run.ctx.counters,
                      objectTransfers(run).downloadWithMeta(engine, bucket, key, "", target, listed,
                                                            Reporting::RecordOnly, nullptr),
                      0, 0);
        });
      }
      return true;
    });
    workers.wait();
    return listingOutcome(listed);
  });
}

common::Result<> copyFolderTree(TransferRun& run, const std::string& sourceBucket, const std::string& sourcePrefix,
                                const std::string& bucket, const std::string& prefix,
                                const transfer::ObjectAttributes& attributes) {
  doLog(Level::INFO, fmt::format("Copy objects from cloud folder [{}] in the bucket [{}] to cloud folder [{}] in the "
                                 "bucket [{}] ",
                                 sourcePrefix, sourceBucket, prefix, bucket));
  const ReportShape shape{"object size", false, run.args.crr || (!run.plan.update && !run.plan.dryRun)};
  return inReports(run, {sourceBucket, bucket}, shape, [&](const transfer::Engine& engine) -> common::Result<> {
    if (engine.crrClient || (!run.plan.update && !run.plan.dryRun)) {
      transfer::FolderCopyOptions options;
      options.jobs = run.plan.jobs;
      options.flat = run.args.flat;
      options.strictUrl = run.args.strictUrl;
      options.attributes = attributes;
      options.filters = folderFilters(run);
      options.aborted = [&run] { return run.reports.aborted(); };
      // Only an object whose copy threw reaches it: copyOne records the others.
      options.report = [&run, &sourceBucket, &bucket](const std::string& from, const std::string& to,
                                                      const transfer::Result<transfer::CopyOutcome>& outcome) {
        if (!outcome) {
          recordFailure(run, fmt::format("vlt://{}/{} --> vlt://{}/{}", sourceBucket, from, bucket, to),
                        outcome.error());
        }
      };
      options.copyOne = [&](const transfer::FolderCopyMember& member) {
        // An aborted member is only recorded: nothing is read for it.
        const transfer::Result<MetaContext> meta =
            run.reports.aborted() ? transfer::Result<MetaContext>(member.listed)
            : engine.crrClient    ? copySourceMeta(engine, sourceBucket, member.from, "")
                                  : transfer::listedCopySource(engine, sourceBucket, member, attributes);
        const ObjectResult result = objectTransfers(run).copyWithMeta(
            engine, sourceBucket, member.from, "", meta, bucket, member.to, attributes, Reporting::RecordOnly,
            member.bar, member.limiter, member.barCountsParts);
        // A bar of objects and parts counts no bytes.
        countResult(run.ctx.counters, result, member.barCountsParts ? 0 : member.listed.Size, 1);
        return !FailureOf(result);
      };
      if (auto done = transfer::copyDir(engine, sourceBucket, sourcePrefix, bucket, prefix, options); !done) {
        ShowEngineFailure(run.ctx.console, done);
        return assist::FailNamed(common::ErrKind::Uncompleted);
      }
      return {};
    }
    const transfer::RelativePrefix rp = transfer::getRelativePrefix(run.args.flat, sourcePrefix);
    const transfer::FolderFilters filters = folderFilters(run);
    Workers workers(run, run.plan.jobs);
    auto listed =
        transfer::walkObjects(engine, engine.crrClient ? *engine.crrClient : engine.client(), sourceBucket, rp.listing,
                              [&](const vltclient::Content& e) {
          if (!filters.takesObject(e.Key, transfer::unixSecondsOf(e.LastModified))) return true;
          const std::string to = transfer::getCopyTaskParams(e.Key, prefix, rp.strip, run.args.strictUrl);
          if (to.empty()) return true;
          const std::string route = fmt::format("vlt://{}/{} --> vlt://{}/{}", sourceBucket, e.Key, bucket, to);
          workers.run(route, [&, key = e.Key, to] {
            const ObjectResult result =
                objectTransfers(run).copy(engine, sourceBucket, key, "", bucket, to, attributes, Reporting::RecordOnly);
            countResult(run.ctx.counters, result, 0, 0);
          });
          return true;
        });
    workers.wait();
    return listingOutcome(listed);
  });
}

}  // namespace orvex::storagetool::commands::transfers
