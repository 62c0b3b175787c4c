// The three kinds of recovered task: each record checked again against the
// file system and the bucket, filtered and confirmed as the command line
// asks, counted for the bar, then handed to the pool.
#include "storagetool/commands/transfers/recover_tasks.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "common/text.h"
#include "storagetool/progress/context.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/transfers/recover_records.h"
#include "storagetool/commands/transfers/cp_recover.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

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

static void recoverUploadTask(TransferRun& run, Recovery& recovery, const RecoveredTask& task);
static void recoverDownloadTask(TransferRun& run, Recovery& recovery, const RecoveredTask& task);
static void recoverCopyTask(TransferRun& run, Recovery& recovery, const RecoveredTask& task);

// Left out by the name filters or the time range.
static bool isSkipByMatch(const TransferRun& run, const std::string& key, int64_t lastModified) {
  return run.plan.filter.ifNotMatchDownload(key, lastModified);
}

void recoverTask(TransferRun& run, Recovery& recovery, const RecoveredTask& t) {
  if (run.plan.engine.verifyMd5 || run.plan.engine.verifySha256)
    checkBucketVersion(run, t.mode == 2 ? t.dstBucket : t.bucket);
  if (t.mode == 0) return recoverUploadTask(run, recovery, t);
  if (t.mode == 1) return recoverDownloadTask(run, recovery, t);
  recoverCopyTask(run, recovery, t);
}

static void recoverUploadTask(TransferRun& run, Recovery& recovery, const RecoveredTask& t) {
  const std::string route = fmt::format("{} --> vlt://{}/{}", t.local, t.bucket, t.key);
  const auto failed = [&](const std::string& message) {
    failNow(run, recovery, fmt::format("n/a, {}, n/a, n/a, n/a, error message [{}], n/a", route, message));
  };
  struct stat info {};
  if (::lstat(t.local.c_str(), &info) != 0) return failed(statError(t.local, errno));
  std::string path = t.local;
  if (S_ISLNK(info.st_mode) && run.args.link) {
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
  const std::string archive = run.plan.arcDir.empty() ? ""
                                                      : assist::NormalizeFilePath(common::TrimSpace(run.plan.arcDir)) +
                                                            "/" + lastSegment(t.local);
  const int64_t when = run.args.at ? int64_t(info.st_atime) : int64_t(info.st_mtime);
  if (S_ISDIR(info.st_mode)) {
    if (run.args.disableDirObject) return;
    if (run.args.matchFolder && (run.plan.filter.matchExclude(path) || !run.plan.filter.matchInclude(path) ||
                                 !run.plan.filter.matchLastModifiedTime(when)))
      return;
    if (!run.args.batch.force &&
        !run.ctx.console.confirm(fmt::format("Do you want upload folder [{}] to bucket [{}] ? Please input (y/n) to confirm:", path,
                             t.bucket))) {
      return;
    }
    recovery.tasks += 1;
    recovery.barAmount += 1;
    recovery.submit(route, [&run, &recovery, t, path, route, archive] {
      std::string error;
      if (!run.plan.dryRun) {
        auto up = transfer::uploadFolder(*recovery.engine, t.bucket, t.key, recovery.attributes);
        if (up && !archive.empty()) transfer::archiveFolderCommit(*recovery.engine, archive, path);
        if (!up) error = up.error().message;
      }
      recordFolderTask(run, route, "upload", error);
      recovery.bar->Send(1);
    });
    return;
  }
  if (run.plan.filter.matchExclude(path) || !run.plan.filter.matchInclude(path) ||
      !run.plan.filter.matchLastModifiedTime(when))
    return;
  if (!run.args.batch.force &&
      !run.ctx.console.confirm(fmt::format("Do you want upload file [{}] to bucket [{}] ? Please input (y/n) to confirm:", path,
                           t.bucket))) {
    return;
  }
  const transfer::LocalFile file{path, int64_t(info.st_size), int64_t(info.st_mtime)};
  recovery.volume += file.size;
  recovery.barAmount += std::max<int64_t>(file.size, 1);
  recovery.tasks += 1;
  recovery.submit(route, [&run, &recovery, t, file, archive] {
    const ObjectResult result = objectTransfers(run).upload(
        *recovery.engine, t.bucket, t.key, file, recovery.attributes, Reporting::RecordOnly, archive, recovery.bar);
    countResult(run.ctx.counters, result, file.size, 1);
    settleBar(*recovery.bar, result, file.size, run.plan.dryRun, true);
  });
}

static void recoverDownloadTask(TransferRun& run, Recovery& recovery, const RecoveredTask& t) {
  const std::string source = fmt::format("vlt://{}/{}{}", t.bucket, t.key, versionSuffix(t.versionId));
  auto meta = transfer::statObject(*recovery.engine, t.bucket, t.key, t.versionId);
  if (!meta) {
    const ErrorInfo e = transfer::InfoOf(meta.error());
    return failNow(run, recovery,
                   fmt::format("n/a, {} --> {}, n/a, status [{}], error code [{}], error message [{}], request id "
                               "[{}]",
                               source, t.local, e.status, e.code, e.message, e.requestId));
  }
  if (checkEmptyFolder(t.bucket, t.key, 1, run.ctx.settings.skipCheckEmptyFolder) || !isSafeRecoveredTarget(run.ctx.files, t.local, t.key)) {
    return failNow(run, recovery,
                   fmt::format("n/a, {} --> {}, n/a, n/a, n/a, error message [Cannot download the specified key "
                               "[{}] in the bucket [{}]], n/a",
                               source, t.local, t.key, t.bucket));
  }
  const int64_t modified = secondsOf(meta->LastModified);
  if (t.key.ends_with("/")) {
    if (run.args.matchFolder && isSkipByMatch(run, t.key, modified)) return;
    recovery.barAmount += 1;
    recovery.tasks += 1;
    recovery.submit(source + " --> " + t.local, [&run, &recovery, t, source] {
      std::string error;
      if (!run.plan.dryRun) {
        if (auto made = assist::MkdirAll(t.local, 0777); !made) error = made.error().errMessage;
      }
      recordFolderTask(run, source + " --> " + t.local, "download", error);
      recovery.bar->Send(1);
    });
    return;
  }
  if (isSkipByMatch(run, t.key, modified)) return;
  if (!run.args.batch.force &&
      !run.ctx.console.confirm(fmt::format("Do you want download key [{}] in the bucket [{}] to [{}] ? Please input (y/n) "
                           "to confirm:",
                           t.key, t.bucket, t.local))) {
    return;
  }
  const int64_t size = meta->Size;
  recovery.volume += size;
  recovery.tasks += 1;
  recovery.barAmount += std::max<int64_t>(size, 1);
  recovery.submit(source + " --> " + t.local, [&run, &recovery, t, meta = *meta, size] {
    const ObjectResult result = objectTransfers(run).downloadWithMeta(
        *recovery.engine, t.bucket, t.key, t.versionId, t.local, meta, Reporting::RecordOnly, recovery.bar);
    countResult(run.ctx.counters, result, size, 1);
    settleBar(*recovery.bar, result, size, run.plan.dryRun, true);
  });
}

static void recoverCopyTask(TransferRun& run, Recovery& recovery, const RecoveredTask& t) {
  const std::string source = fmt::format("vlt://{}/{}{}", t.bucket, t.key, versionSuffix(t.versionId));
  auto meta = copySourceMeta(*recovery.engine, t.bucket, t.key, t.versionId);
  if (!meta) {
    const ErrorInfo e = transfer::InfoOf(meta.error());
    return failNow(run, recovery,
                   fmt::format("n/a, {} --> vlt://{}/{}, n/a, status [{}], error code [{}], error message [{}], "
                               "request id [{}]",
                               source, t.dstBucket, t.dstKey, e.status, e.code, e.message, e.requestId));
  }
  if ((!t.key.ends_with("/") || run.args.matchFolder) && isSkipByMatch(run, t.key, secondsOf(meta->LastModified)))
    return;
  if (!run.args.batch.force &&
      !run.ctx.console.confirm(fmt::format("Do you want copy object [{}] in the bucket [{}] to object [{}] in the bucket [{}] "
                           "? Please input (y/n) to confirm:",
                           t.key, t.bucket, t.dstKey, t.dstBucket))) {
    return;
  }
  const int64_t size = meta->Size;
  const int64_t units = copyUnits(size, run.plan.engine.bigfileThreshold, run.plan.engine.partSize);
  recovery.volume += run.args.crr || run.ctx.settings.showBytesForCopy ? size : units;
  recovery.barAmount += std::max<int64_t>(size, 1);
  recovery.tasks += 1;
  const std::string route = fmt::format("{} --> vlt://{}/{}", source, t.dstBucket, t.dstKey);
  recovery.submit(route, [&run, &recovery, t, meta = *meta, size, units] {
    if (recovery.unitMode) {
      // The bar counts parts here, never bytes.
      progress::NilSingleBarChan bytes;
      const ObjectResult result =
          objectTransfers(run).copyWithMeta(*recovery.engine, t.bucket, t.key, t.versionId, meta, t.dstBucket, t.dstKey,
                                            recovery.attributes, Reporting::RecordOnly, &bytes);
      countResult(run.ctx.counters, result, 0, 1);
      recovery.bar->Send(units);
      return;
    }
    const ObjectResult result =
        objectTransfers(run).copyWithMeta(*recovery.engine, t.bucket, t.key, t.versionId, meta, t.dstBucket, t.dstKey,
                                          recovery.attributes, Reporting::RecordOnly, recovery.bar);
    countResult(run.ctx.counters, result, run.args.crr ? size : 0, 1);
    // One CopyObject request reports no bytes; the parts of a larger one do.
    settleBar(*recovery.bar, result, size, run.plan.dryRun, run.args.crr || size >= run.plan.engine.bigfileThreshold);
  });
}

}  // namespace orvex::storagetool::commands::transfers
