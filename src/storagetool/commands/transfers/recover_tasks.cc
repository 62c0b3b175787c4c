// The three kinds of recovered task: each record checked again against the
// file system and the bucket, filtered and confirmed as the command line
// asks, counted for the bar, then handed to the pool.
#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "common/text.h"
#include "storagetool/progress/context.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/commands/transfers/recover_records.h"
#include "storagetool/commands/transfers/transfer_run.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

namespace {

std::string versionSuffix(const std::string& versionId) {
  return versionId.empty() ? "" : "?versionId=" + versionId;
}

std::string statError(const std::string& path, int error) {
  if (error == ENOENT) return fmt::format("stat {}: no such file or directory", path);
  return fmt::format("stat {}: {}", path, std::strerror(error));
}

int64_t secondsOf(vltclient::TimePoint t) { return vltclient::UnixSeconds(t); }

// A task whose bytes never reached the bar (skipped, dry run, empty, or one
// request without a bar) still completes its share.
void settleBar(progress::SingleBarChan& bar, const ObjectResult& result, int64_t size, bool dryRun, bool streamed) {
  if (IsSkipped(result) || dryRun || size == 0 || !streamed) bar.Send(std::max<int64_t>(size, 1));
}

}  // namespace

bool TransferRun::isSkipByMatch(const std::string& key, int64_t lastModified) const {
  return plan.filter.ifNotMatchDownload(key, lastModified);
}

void TransferRun::recoverTask(Recovery& run, const RecoveredTask& t) {
  if (plan.engine.verifyMd5 || plan.engine.verifySha256) checkBucketVersion(t.mode == 2 ? t.dstBucket : t.bucket);
  if (t.mode == 0) return recoverUploadTask(run, t);
  if (t.mode == 1) return recoverDownloadTask(run, t);
  recoverCopyTask(run, t);
}

void TransferRun::recoverUploadTask(Recovery& run, const RecoveredTask& t) {
  const std::string route = fmt::format("{} --> vlt://{}/{}", t.local, t.bucket, t.key);
  const auto failed = [&](const std::string& message) {
    failNow(run, fmt::format("n/a, {}, n/a, n/a, n/a, error message [{}], n/a", route, message));
  };
  struct stat info {};
  if (::lstat(t.local.c_str(), &info) != 0) return failed(statError(t.local, errno));
  std::string path = t.local;
  if (S_ISLNK(info.st_mode) && args.link) {
    auto real = assist::GetRealPath(t.local);
    if (!real) {
      doLog(Level::ERROR, fmt::format("Get real path for path [{}] failed, {}", t.local, real.error().errMessage));
      return failed(real.error().errMessage);
    }
    path = real->path;
    info = real->info;
  } else if (S_ISLNK(info.st_mode) && ::stat(t.local.c_str(), &info) != 0) {
    // Without -link the bytes read are still the target's.
    return failed(statError(t.local, errno));
  }
  const std::string archive =
      plan.arcDir.empty() ? "" : assist::NormalizeFilePath(common::TrimSpace(plan.arcDir)) + "/" + lastSegment(t.local);
  const int64_t when = args.at ? int64_t(info.st_atime) : int64_t(info.st_mtime);
  if (S_ISDIR(info.st_mode)) {
    if (args.disableDirObject) return;
    if (args.matchFolder && (plan.filter.matchExclude(path) || !plan.filter.matchInclude(path) || !plan.filter.matchLastModifiedTime(when))) return;
    if (!args.batch.force && !confirm(fmt::format("Do you want upload folder [{}] to bucket [{}] ? Please input (y/n) to confirm:",
                                       path, t.bucket))) {
      return;
    }
    run.tasks += 1;
    run.barAmount += 1;
    run.submit([this, &run, t, path, route, archive] {
      std::string error;
      if (!plan.dryRun) {
        auto up = transfer::uploadFolder(*run.engine, t.bucket, t.key, run.attributes);
        if (up && !archive.empty()) transfer::archiveFolderCommit(*run.engine, archive, path);
        if (!up) error = up.error().message;
      }
      recordFolderTask(route, "upload", error);
      run.bar->Send(1);
    });
    return;
  }
  if (plan.filter.matchExclude(path) || !plan.filter.matchInclude(path) || !plan.filter.matchLastModifiedTime(when)) return;
  if (!args.batch.force && !confirm(fmt::format("Do you want upload file [{}] to bucket [{}] ? Please input (y/n) to confirm:",
                                     path, t.bucket))) {
    return;
  }
  const transfer::LocalFile file{path, int64_t(info.st_size), int64_t(info.st_mtime)};
  run.volume += file.size;
  run.barAmount += std::max<int64_t>(file.size, 1);
  run.tasks += 1;
  run.submit([this, &run, t, file, archive] {
    const ObjectResult result = objects().upload(*run.engine, t.bucket, t.key, file, run.attributes, Reporting::RecordOnly, archive, run.bar);
    countResult(ctx.counters, result, file.size, 1);
    settleBar(*run.bar, result, file.size, plan.dryRun, true);
  });
}

void TransferRun::recoverDownloadTask(Recovery& run, const RecoveredTask& t) {
  const std::string source = fmt::format("vlt://{}/{}{}", t.bucket, t.key, versionSuffix(t.versionId));
  auto meta = transfer::statObject(*run.engine, t.bucket, t.key, t.versionId);
  if (!meta) {
    const ErrorInfo e = transfer::InfoOf(meta.error());
    return failNow(run, fmt::format("n/a, {} --> {}, n/a, status [{}], error code [{}], error message [{}], request id "
                                    "[{}]",
                                    source, t.local, e.status, e.code, e.message, e.requestId));
  }
  if (checkEmptyFolder(t.bucket, t.key, 1) || !isSafeRecoveredTarget(t.local, t.key)) {
    return failNow(run, fmt::format("n/a, {} --> {}, n/a, n/a, n/a, error message [Cannot download the specified key "
                                    "[{}] in the bucket [{}]], n/a",
                                    source, t.local, t.key, t.bucket));
  }
  const int64_t modified = secondsOf(meta->LastModified);
  if (t.key.ends_with("/")) {
    if (args.matchFolder && isSkipByMatch(t.key, modified)) return;
    run.barAmount += 1;
    run.tasks += 1;
    run.submit([this, &run, t, source] {
      std::string error;
      if (!plan.dryRun) {
        if (auto made = assist::MkdirAll(t.local, 0777); !made) error = made.error().errMessage;
      }
      recordFolderTask(source + " --> " + t.local, "download", error);
      run.bar->Send(1);
    });
    return;
  }
  if (isSkipByMatch(t.key, modified)) return;
  if (!args.batch.force && !confirm(fmt::format("Do you want download key [{}] in the bucket [{}] to [{}] ? Please input (y/n) "
                                     "to confirm:",
                                     t.key, t.bucket, t.local))) {
    return;
  }
  const int64_t size = meta->Size;
  run.volume += size;
  run.tasks += 1;
  run.barAmount += std::max<int64_t>(size, 1);
  run.submit([this, &run, t, meta = *meta, size] {
    const ObjectResult result =
        objects().downloadWithMeta(*run.engine, t.bucket, t.key, t.versionId, t.local, meta, Reporting::RecordOnly, run.bar);
    countResult(ctx.counters, result, size, 1);
    settleBar(*run.bar, result, size, plan.dryRun, true);
  });
}

void TransferRun::recoverCopyTask(Recovery& run, const RecoveredTask& t) {
  const std::string source = fmt::format("vlt://{}/{}{}", t.bucket, t.key, versionSuffix(t.versionId));
  auto meta = copySourceMeta(*run.engine, t.bucket, t.key, t.versionId);
  if (!meta) {
    const ErrorInfo e = transfer::InfoOf(meta.error());
    return failNow(run, fmt::format("n/a, {} --> vlt://{}/{}, n/a, status [{}], error code [{}], error message [{}], "
                                    "request id [{}]",
                                    source, t.dstBucket, t.dstKey, e.status, e.code, e.message, e.requestId));
  }
  if ((!t.key.ends_with("/") || args.matchFolder) && isSkipByMatch(t.key, secondsOf(meta->LastModified))) return;
  if (!args.batch.force && !confirm(fmt::format("Do you want copy object [{}] in the bucket [{}] to object [{}] in the bucket [{}] "
                                     "? Please input (y/n) to confirm:",
                                     t.key, t.bucket, t.dstKey, t.dstBucket))) {
    return;
  }
  const int64_t size = meta->Size;
  const int64_t units = copyUnits(size, plan.engine.bigfileThreshold, plan.engine.partSize);
  run.volume += args.crr || ctx.configIsTrue("showBytesForCopy") ? size : units;
  run.barAmount += std::max<int64_t>(size, 1);
  run.tasks += 1;
  run.submit([this, &run, t, meta = *meta, size, units] {
    if (run.unitMode) {
      // The bar counts parts here, never bytes.
      progress::NilSingleBarChan bytes;
      const ObjectResult result = objects().copyWithMeta(*run.engine, t.bucket, t.key, t.versionId, meta, t.dstBucket,
                                                   t.dstKey, run.attributes, Reporting::RecordOnly, &bytes);
      countResult(ctx.counters, result, 0, 1);
      run.bar->Send(units);
      return;
    }
    const ObjectResult result = objects().copyWithMeta(*run.engine, t.bucket, t.key, t.versionId, meta, t.dstBucket,
                                                 t.dstKey, run.attributes, Reporting::RecordOnly, run.bar);
    countResult(ctx.counters, result, args.crr ? size : 0, 1);
    // One CopyObject request reports no bytes; the parts of a larger one do.
    settleBar(*run.bar, result, size, plan.dryRun, args.crr || size >= plan.engine.bigfileThreshold);
  });
}

}  // namespace orvex::storagetool::commands::transfers
