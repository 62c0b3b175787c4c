/*
 * Takes the failed-record reports of an earlier run and feeds the records that parse back into the
 * transfer methods inherited from CpFolders. doRecover finds the report files, starts new logs and
 * owns the pool; recoverTask decides whether a record is skipped, failed at once or submitted.
 * Filters and prompts run on the reading thread, while file uploads, downloads and copies go to
 * pool jobs. Both sides update the same progress counters and loggers, so the pool is shut down
 * before the totals are read and the logs closed.
 */
#include "storagetool/command/transfers/cp_recover.h"

#include <fmt/format.h>
#include <re2/re2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/command/transfers/transfer_args.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::command::transfers {

// Splits the key at each "/" and refuses a segment that is exactly "." or "..", so "a/../b" fails
// while "a/..b" passes. The disk is looked at last: an existing folder is refused for an object
// key, but accepted for a key ending in "/", where recoverTask only creates a folder.
bool isSafeRecoveredTarget(const std::string& path, const std::string& key) {
  if (!path.starts_with("/") || assist::NormalizeFilePath(path) != path) return false;
  for (size_t from = 0;;) {
    const size_t slash = key.find('/', from);
    const std::string_view segment = std::string_view(key).substr(from, slash == std::string::npos ? key.npos : slash - from);
    if (segment == "." || segment == "..") return false;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  struct stat st {};
  return key.ends_with("/") || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// Raises both counters because doRecover takes the total from FinishedCount and its result from
// FailedCount.
void CpRecover::failNow(const std::string& route, const std::string& message) {
  auto& c = progress::Counters();
  c.FinishedCount += 1;
  c.FailedCount += 1;
  failedLogger->doRecord(fmt::format("n/a, {}, n/a, n/a, n/a, error message [{}], n/a", route, message));
}

// Mode 0 is an upload, 1 a download, and other values fall through to the copy. Jobs capture t by
// value, because the parsed record is gone once the reader's callback returns, but hold engine and
// attrs by reference; doRecover keeps those two alive past the pool's shutdown.
void CpRecover::recoverTask(const transfer::Engine& engine, const RecoveredTask& t,
                            const transfer::ObjectAttributes& attrs,
                            const std::function<void(std::function<void()>)>& submit) {
  // A copy writes to dstBucket; the other modes work with a single bucket.
  if (verifyMd5 || verifySha256) checkBucketVersion(t.mode == 2 ? t.dstBucket : t.bucket);
  if (t.mode == 0) {
    const std::string route = fmt::format("{} --> vlt://{}/{}", t.local, t.bucket, t.key);
    struct stat st {};
    if (::stat(t.local.c_str(), &st) != 0) return failNow(route, fmt::format("stat {}: no such file or directory", t.local));
    // A filtered file returns without touching the counters or the reports, so it shows up in no
    // total. Uploads are filtered by local path and modification time, downloads and copies by key
    // alone.
    if (matchExclude(t.local) || !matchInclude(t.local) || !matchLastModifiedTime(st.st_mtime)) return;
    if (S_ISDIR(st.st_mode)) {
      if (disableDirObject) return;
      submit([&, t, route] {
        auto r = transfer::uploadFolder(engine, t.bucket, t.key, attrs);
        count(r ? 1 : 0);
        if (!r) failedLogger->doRecord(fmt::format("n/a, {}, n/a, n/a, n/a, error message [{}], n/a", route, r.error().message));
      });
      return;
    }
    if (!force && !confirm(fmt::format("Do you want upload file [{}] to bucket [{}] ? Please input (y/n) to confirm:",
                                       t.local, t.bucket))) {
      return;
    }
    const transfer::LocalFile file{t.local, int64_t(st.st_size), int64_t(st.st_mtime)};
    submit([&, t, file] { count(uploadFile(engine, t.bucket, t.key, file, attrs, kRecordOnly)); });
    return;
  }
  if (t.mode == 1) {
    const std::string route = fmt::format("vlt://{}/{} --> {}", t.bucket, t.key, t.local);
    if (!isSafeRecoveredTarget(t.local, t.key)) {
      return failNow(route, fmt::format("Cannot download the specified key [{}] in the bucket [{}]", t.key, t.bucket));
    }
    if (matchExclude(t.key) || !matchInclude(t.key)) return;
    if (!force && !confirm(fmt::format("Do you want download key [{}] in the bucket [{}] to [{}] ? Please input (y/n) "
                                       "to confirm:",
                                       t.key, t.bucket, t.local))) {
      return;
    }
    // No object is fetched for a folder key: the local folder is made on the reading thread, and a
    // dry run just counts it as done.
    if (t.key.ends_with("/")) {
      if (dryRun) return count(1);
      auto made = assist::MkdirAll(t.local, 0777);
      count(made ? 1 : 0);
      if (!made) failNow(route, made.error().errMessage);
      return;
    }
    submit([&, t] { count(downloadFile(engine, t.bucket, t.key, t.versionId, t.local, kRecordOnly)); });
    return;
  }
  if (matchExclude(t.key) || !matchInclude(t.key)) return;
  if (!force && !confirm(fmt::format("Do you want copy object [{}] in the bucket [{}] to object [{}] in the bucket [{}] "
                                     "? Please input (y/n) to confirm:",
                                     t.key, t.bucket, t.dstKey, t.dstBucket))) {
    return;
  }
  submit([&, t] { count(copyObject(engine, t.bucket, t.key, t.versionId, t.dstBucket, t.dstKey, attrs, kRecordOnly)); });
}

common::Result<> CpRecover::doRecover() {
  if (!prepareOptions()) return assist::FailNamed(assist::kInvalidArgsError);
  const auto params = checkParams(acl, sc, metadata);
  if (!params) return assist::FailNamed(assist::kInvalidArgsError);
  auto folder = readyOutputDirectory(outDir);
  if (!folder) {
    printError(folder.error());
    return common::Fail(folder.error());
  }
  // An empty folder name ends the command as a success, before any report is searched for or log
  // started.
  if (folder->empty()) return {};
  outDir = *folder;
  // The task id is matched as typed, never as pattern syntax.
  const re2::RE2 pattern("failed_report_.+?_" + re2::RE2::QuoteMeta(rec) + "\\.txt");
  // The list is fixed before startLogger runs, so files created by this run are neither scanned
  // nor cleared.
  auto files = assist::FindFilesV2(*folder, pattern);
  if (!files) {
    printError(files.error());
    return assist::FailNamed(assist::kExecutedError);
  }
  if (files->empty()) {
    printLine(fmt::format("Error: Cannot find any failed-record file for task id [{}]!", rec));
    return assist::FailNamed(assist::kTaskNotFoundError);
  }
  printStart();
  if (auto r = ensureOutputDirectory(); !r) {
    printError(r.error());
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  printParams(true, true, true, true);
  if (auto r = startLogger(true); !r) {
    printError(r.error());
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  doLog(Level::INFO, fmt::format("Recover cp tasks by task id [{}]", rec));
  const auto start = recordStartFuncForDownload();
  const transfer::ObjectAttributes attrs{params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                                         params->storageClass};
  const transfer::Engine engine = makeEngine();
  concurrent::RoutinePool pool(std::max(jobs, 1), 1000000);
  // A job the pool refuses runs on the reading thread instead, so its record is still processed
  // and counted.
  auto submit = [&](std::function<void()> job) {
    if (!pool.Submit([job]() -> std::any {
          job();
          return {};
        })) {
      job();
    }
  };
  // Captures the whole text, which leaves the choice of what counts as a record to
  // parseFailedRecord alone.
  const re2::RE2 any("^(.*)$");
  std::atomic<int32_t> stop{0};
  for (const std::string& file : *files) {
    // Tested between files only; records already submitted from earlier files are still left to
    // the pool.
    if (aborted()) {
      doLog(Level::ERROR, "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate "
                          "the root cause");
      break;
    }
    auto read = assist::FindMatches(file, any, [&](const std::vector<std::string>& match) {
      if (auto task = parseFailedRecord(match[0])) recoverTask(engine, *task, attrs, submit);
    }, stop);
    if (!read) doLog(Level::WARN, fmt::format("Failed to call FindMatches with error [{}]", read.error().errMessage));
  }
  pool.ShutDown();
  // The number of tasks is not known up front, so the total is whatever finished; filtered and
  // declined records are not in it.
  progress::Counters().TotalCount = progress::Counters().FinishedCount.load();
  recordEndWithMetrics(start, progress::Counters().FinishedCount);
  endLogger();
  // A dry run keeps the reports it read.
  if (clear && !dryRun) {
    for (const std::string& file : *files) {
      if (::unlink(file.c_str()) != 0) {
        doLog(Level::WARN, fmt::format("Delete failed report file [{}] failed, {}", file, std::strerror(errno)));
      } else {
        doLog(Level::INFO, fmt::format("Delete failed report file [{}] succeed", file));
      }
    }
  }
  if (progress::Counters().FailedCount > 0) return assist::FailNamed(assist::kUncompeletedError);
  return {};
}

}  // namespace orvex::storagetool::command::transfers
