#include "storagetool/commands/transfers/delete_phase.h"
#include "storagetool/commands/transfers/transfer_run.h"

#include "storagetool/transfer/folder_filters.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/object_meta.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/console.h"
#include "storagetool/command/engine_inputs.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/commands/transfers/delete_plan.h"
#include "storagetool/commands/transfers/object_workers.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_copy.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/folder_upload.h"
#include "storagetool/transfer/listing.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

namespace {


common::Result<> listingOutcome(const transfer::Result<>& listed) {
  if (listed) return {};
  printLine("Error: " + listed.error().message);
  return assist::FailNamed(common::ErrKind::Uncompleted);
}

}  // namespace

void TransferRun::recordFailure(const std::string& route, const transfer::TransferError& error) {
  countResult(ctx.counters, failedOf(error), 0, 0);
  if (error.kind == transfer::FailureKind::Aborted) {
    reports.failedLogger->doRecord(
        fmt::format("n/a, {}, n/a, n/a, error code [AbortError], error message [Task is aborted], n/a", route));
    return;
  }
  // The form -recover reads back.
  const ErrorInfo info = transfer::InfoOf(error);
  // Past the fast-fail budget these statuses stop the folder's scan.
  reports.checkAbort(info, {400, 401, 405});
  reports.failedLogger->doRecord(fmt::format("n/a, {}, n/a, status [{}], error code [{}], error message [{}], request id [{}]",
                                     route, info.status, info.code, info.message, info.requestId));
}

transfer::FolderUploadOptions TransferRun::folderUploadOptions(const transfer::Engine& engine, const std::string& bucket,
                                                             const transfer::ObjectAttributes& attributes) {
  transfer::FolderUploadOptions options;
  options.jobs = plan.jobs;
  options.flat = args.flat;
  options.link = args.link;
  options.archiveDir = plan.arcDir.empty() ? "" : assist::NormalizeFilePath(plan.arcDir);
  options.attributes = attributes;
  options.filters = folderFilters();
  options.snapshot = args.snapshot;
  options.disableDirObject = args.disableDirObject;
  options.aborted = [this] { return reports.aborted(); };
  // What failed before its upload began: the files and folders uploaded
  // write their own records.
  options.report = [this, bucket](const std::string& path, const std::string& key, const transfer::Result<>& outcome) {
    if (!outcome) recordFailure(fmt::format("{} --> vlt://{}/{}", path, bucket, key), outcome.error());
  };
  options.uploadOne = [this, &engine, bucket, attributes](const std::string& key, const std::string& archive,
                                                          const transfer::LocalFile& file, progress::SingleBarChan* bar,
                                                          const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
    return memberOutcome(countResult(
        ctx.counters,
        objects().upload(engine, bucket, key, file, attributes, Reporting::RecordOnly, archive, bar, limiter),
        file.size, 1));
  };
  options.uploadFolderOne = [this, &engine, bucket, attributes](const std::string& path, const std::string& key,
                                                                const std::string& archive,
                                                                progress::SingleBarChan* bar) {
    return memberOutcome(countResult(
        ctx.counters,
        objects().uploadFolder(engine, bucket, key, path, attributes, Reporting::RecordOnly, archive, bar), 0, 1));
  };
  options.skipped = [this, bucket](const std::string& path, const std::string& key, int64_t size) {
    countResult(ctx.counters, Skipped{}, 0, 0);
    ctx.counters.FinishedStream += size;
    reports.succeedLogger->doRecord(fmt::format(
        "{}, n/a, {} --> vlt://{}/{}, n/a, n/a, success message [skip since the source is not changed], n/a",
        normalizeBytes(size), path, bucket, key));
  };
  return options;
}

common::Result<> TransferRun::inReports(const std::vector<std::string>& buckets, const ReportShape& shape,
                                      const std::function<common::Result<>(const transfer::Engine&)>& transfer) {
  return ensureBucketsAndStartAction(
      buckets,
      [&]() -> common::Result<> {
        printParams(true, true, !shape.showTempFileDir, shape.showTempFileDir);
        const auto start = recordStartWithTitles(shape.sizeTitle);
        const transfer::Engine engine = makeEngine();
        auto result = transfer(engine);
        const auto& c = ctx.counters;
        if (shape.bytesSummary) {
          reports.recordEndWithMetricsV2(start, c.FinishedCount, c.SucceedStream, c.TotalStream);
        } else {
          reports.recordEndWithMetrics(start, c.FinishedCount);
        }
        if (!result) return result;
        if (c.FailedCount > 0) return assist::FailNamed(common::ErrKind::Uncompleted);
        return {};
      },
      false);
}

common::Result<TransferUrls> TransferRun::prepareUrls() {
  const std::vector<std::string>& words = ctx.line.Args();
  if (words.size() < 2) {
    ctx.line.showHelp();
    printLine("Error: Invalid args, please refer to help doc");
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  auto urls = classifyUrls(words);
  if (urls) {
    if (auto rest = ctx.line.checkArgs(std::vector<std::string>(words.begin() + 2, words.end())); !rest) {
      urls = common::Fail(rest.error());
    }
  }
  takeArgs();
  if (!urls) {
    printError(urls.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (!prepareOptions()) return assist::FailNamed(common::ErrKind::InvalidArgs);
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

common::Result<> TransferRun::checkEncodingType() const {
  if (args.batch.encodingType.empty() || args.batch.encodingType == "url") return {};
  printLine(fmt::format("Error: Invalid encoding-type [{}], possible values are: [url]", args.batch.encodingType));
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

common::Result<> TransferRun::single(const std::vector<std::string>& buckets,
                                   const std::function<ObjectResult(Reporting how)>& task, bool showVerify,
                                   bool showTempFileDir, const std::string& sizeTitle) {
  if (reports.forceRecord) {
    return ensureBucketsAndStartAction(
        buckets,
        [&]() -> common::Result<> {
          printParams(true, showVerify, false, showTempFileDir);
          recordStartWithTitles(sizeTitle);
          const ObjectResult result = countResult(ctx.counters, task(Reporting::ConsoleAndRecord), 0, 0);
          return FailureOf(result) ? assist::FailNamed(common::ErrKind::Executed) : common::Result<>{};
        },
        true);
  }
  printParams(false, showVerify, false, showTempFileDir);
  const ObjectResult result = task(Reporting::ConsoleOnly);
  if (const std::string warning = reports.firstWarning(); !warning.empty()) printWarn(common::CliErrorType{warning});
  return FailureOf(result) ? assist::FailNamed(common::ErrKind::Executed) : common::Result<>{};
}

common::Result<> TransferRun::uploadFolderTree(const FolderTarget& target,
                                             const transfer::ObjectAttributes& attributes) {
  const std::string& bucket = target.bucket;
  const std::string& keyPrefix = target.keyPrefix;
  const std::string& folder = target.folder;
  if (!plan.arcDir.empty() && assist::NormalizeFilePath(plan.arcDir) == folder) {
    printLine("Error: The folder to be uploaded and the archive dir are same!");
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  doLog(Level::INFO, fmt::format("Upload objects from local folder [{}] to cloud folder [{}] in the bucket [{}]", folder,
                                 keyPrefix, bucket));
  // A plain run's engine keeps the snapshot itself; -u and -dryRun read it here.
  const bool byObject = plan.update || plan.dryRun;
  if (byObject && !openSnapshot()) return assist::FailNamed(common::ErrKind::InvalidArgs);
  const ReportShape shape{"file size", false, !byObject};
  auto result = inReports({bucket}, shape, [&](const transfer::Engine& engine) -> common::Result<> {
    if (!byObject) {
      transfer::FolderUploadOptions options = folderUploadOptions(engine, bucket, attributes);
      options.flat = target.flatWalk;
      options.archiveDir = target.archiveDir;
      auto done = transfer::uploadDir(engine, bucket, keyPrefix, folder, options);
      // The snapshot's set-up failed before anything was uploaded.
      if (!done && done.error().kind != transfer::FailureKind::Uncompleted && ctx.counters.FailedCount == 0) {
        printLine("Error: " + done.error().message);
        return assist::FailNamed(common::ErrKind::InvalidArgs);
      }
      return {};
    }
    return uploadTreeByObject(engine, target, attributes);
  });
  closeSnapshot();
  return result;
}

common::Result<> TransferRun::downloadFolderTree(const std::string& bucket, const std::string& prefix,
                                               const std::string& folder, std::string_view refusalEnd) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    printLine(fmt::format("Error: Cannot download to the folder [{}] due to a file with the same name exits{}", folder,
                          refusalEnd));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  const ReportShape shape{"object size", true, !plan.update && !plan.dryRun};
  return inReports({bucket}, shape, [&](const transfer::Engine& engine) -> common::Result<> {
    // Made once the bucket is known to be there.
    if (!plan.dryRun && ::stat(folder.c_str(), &st) != 0) {
      if (auto made = assist::MkdirAll(folder, 0777); !made) {
        printError(made.error());
        return assist::FailNamed(common::ErrKind::InvalidArgs);
      }
    }
    if (!plan.update && !plan.dryRun) {
      transfer::FolderDownloadOptions options;
      options.jobs = plan.jobs;
      options.flat = args.flat;
      options.byFolder = args.batch.posix;
      options.filters = folderFilters();
      options.aborted = [this] { return reports.aborted(); };
      options.downloadOne = [&](const std::string& key, const transfer::Result<std::string>& path,
                                const MetaContext& listed, progress::SingleBarChan* bar,
                                const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
        // A key with no local path fails as its download.
        const transfer::Result<MetaContext> meta =
            path ? transfer::Result<MetaContext>(listed) : transfer::Fail(path.error());
        const ObjectResult result = objects().downloadWithMeta(engine, bucket, key, "", path ? *path : folder, meta,
                                                               Reporting::RecordOnly, bar, limiter);
        // A folder moves no byte and sends no request.
        const bool folderKey = key.ends_with("/");
        return memberOutcome(countResult(ctx.counters, result, folderKey ? 0 : listed.Size, folderKey ? 0 : 1));
      };
      // The engine printed a failed listing; its objects' failures are counted.
      if (!transfer::downloadDir(engine, bucket, prefix, folder, options)) {
        return assist::FailNamed(common::ErrKind::Uncompleted);
      }
      return {};
    }
    const transfer::RelativePrefix rp = transfer::getRelativePrefix(args.flat, prefix);
    Workers workers(plan.jobs);
    const transfer::FolderFilters filters = folderFilters();
    auto listed = transfer::walkObjects(engine, engine.client(), bucket, rp.listing, [&](const vltclient::Content& e) {
      if (!filters.takesObject(e.Key, transfer::unixSecondsOf(e.LastModified))) return true;
      auto path = transfer::localPathForKey(engine.settings(), folder, rp.strip, bucket, e.Key, e.Size);
      const std::string route = fmt::format("vlt://{}/{} --> {}", bucket, e.Key, path ? *path : folder);
      if (!path) {
        recordFailure(route, path.error());
      } else if (e.Key.ends_with("/")) {
        // A folder key is a local folder: the listing says all it needs.
        MetaContext listed = assist::metaContextOf(e);
        listed.Size = 0;
        const ObjectResult result = objects().downloadWithMeta(engine, bucket, e.Key, "", *path, listed, Reporting::RecordOnly, nullptr);
        countResult(ctx.counters, result, 0, 0);
      } else {
        // The listing gave the size, entity tag and time the update rule and
        // the download need: no object is asked for them again.
        workers.run([&, key = e.Key, target = *path, listed = assist::metaContextOf(e)] {
          if (!plan.dryRun) (void)assist::MkdirAll(std::filesystem::path(target).parent_path().string(), 0777);
          countResult(ctx.counters, 
              objects().downloadWithMeta(engine, bucket, key, "", target, listed, Reporting::RecordOnly, nullptr), 0, 0);
        });
      }
      return true;
    });
    workers.wait();
    return listingOutcome(listed);
  });
}

common::Result<> TransferRun::copyFolderTree(const std::string& sourceBucket, const std::string& sourcePrefix,
                                           const std::string& bucket, const std::string& prefix,
                                           const transfer::ObjectAttributes& attributes) {
  doLog(Level::INFO, fmt::format("Copy objects from cloud folder [{}] in the bucket [{}] to cloud folder [{}] in the "
                                 "bucket [{}] ",
                                 sourcePrefix, sourceBucket, prefix, bucket));
  const ReportShape shape{"object size", false, args.crr || (!plan.update && !plan.dryRun)};
  return inReports({sourceBucket, bucket}, shape, [&](const transfer::Engine& engine) -> common::Result<> {
    if (engine.crrClient || (!plan.update && !plan.dryRun)) {
      transfer::FolderCopyOptions options;
      options.jobs = plan.jobs;
      options.flat = args.flat;
      options.strictUrl = args.strictUrl;
      options.attributes = attributes;
      options.filters = folderFilters();
      options.aborted = [this] { return reports.aborted(); };
      options.copyOne = [&](const transfer::FolderCopyMember& member) {
        // An aborted member is only recorded: nothing is read for it.
        const transfer::Result<MetaContext> meta =
            reports.aborted()         ? transfer::Result<MetaContext>(member.listed)
            : engine.crrClient ? copySourceMeta(engine, sourceBucket, member.from, "")
                               : transfer::listedCopySource(engine, sourceBucket, member, attributes);
        const ObjectResult result = objects().copyWithMeta(engine, sourceBucket, member.from, "", meta, bucket, member.to,
                                                     attributes, Reporting::RecordOnly, member.bar, member.limiter,
                                                     member.barCountsParts);
        // A bar of objects and parts counts no bytes.
        countResult(ctx.counters, result, member.barCountsParts ? 0 : member.listed.Size, 1);
        return !FailureOf(result);
      };
      if (!transfer::copyDir(engine, sourceBucket, sourcePrefix, bucket, prefix, options)) {
        return assist::FailNamed(common::ErrKind::Uncompleted);
      }
      return {};
    }
    const transfer::RelativePrefix rp = transfer::getRelativePrefix(args.flat, sourcePrefix);
    const transfer::FolderFilters filters = folderFilters();
    Workers workers(plan.jobs);
    auto listed =
        transfer::walkObjects(engine, engine.crrClient ? *engine.crrClient : engine.client(), sourceBucket, rp.listing,
                              [&](const vltclient::Content& e) {
          if (!filters.takesObject(e.Key, transfer::unixSecondsOf(e.LastModified))) return true;
          const std::string to = transfer::getCopyTaskParams(e.Key, prefix, rp.strip, args.strictUrl);
          if (to.empty()) return true;
          workers.run([&, key = e.Key, to] {
            const ObjectResult result = objects().copy(engine, sourceBucket, key, "", bucket, to, attributes, Reporting::RecordOnly);
            countResult(ctx.counters, result, 0, 0);
          });
          return true;
        });
    workers.wait();
    return listingOutcome(listed);
  });
}

}  // namespace orvex::storagetool::commands::transfers
