/*
 * Writes log entries to one current file, moving it aside when it grows too large and deleting old
 * rotated files. An entry passes the level check of the process logger, is formatted with that
 * logger's service and API names, and is then appended by its writer, which opens and closes the
 * file for each line. One mutex guards the process logger, and NewCliLogger must run before
 * entries or names have any effect. Line times, rotation stamps and the age limit share one
 * replaceable clock.
 */
#include "util/log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>

#include "common/messages.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/write_all.h"

namespace orvex::util {
using Clock = std::chrono::system_clock;

namespace {

LogClock g_clock = nullptr;

Clock::time_point Now() { return g_clock ? g_clock() : Clock::now(); }

std::tm LocalTime(Clock::time_point t) {
  std::time_t secs = Clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return tm;
}

std::string Stamp(Clock::time_point t, const char* format) {
  std::tm tm = LocalTime(t);
  char buf[64];
  // The two formats used here need 19 and 14 characters; a result that did not fit would give a
  // length of 0 and so an empty string.
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

struct ProcessLogger {
  CliLogger writer;
  std::string serviceName;
  std::string apiName;
};

// The process logger serialises its entries itself.
std::recursive_mutex g_mu;
std::unique_ptr<ProcessLogger> g_logger;

void LogErrorHook(const common::CliErrorType& err) { CliLogError(err); }

void WarnWrite(std::string_view cause) {
  common::Warnln(common::GetMessageWithOneParam("WRITE_LOG_TO_FILE_ERROR", cause));
}

// Rotated files are named CliName.<stamp>.log: three dot-separated parts.
bool IsRotatedName(std::string_view name) {
  std::string prefix = CliName + ".";
  if (name.size() < prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
  if (name.size() < 4 || name.substr(name.size() - 4) != ".log") return false;
  // The count keeps the current file out of pruning: "orvex.log" passes both checks above but has
  // one dot, not two.
  return std::count(name.begin(), name.end(), '.') == 2;
}

}  // namespace

std::string_view LevelName(int level) {
  switch (level) {
    case kPanicLevel: return "PANIC";
    case kFatalLevel: return "FATAL";
    case kErrorLevel: return "ERROR";
    case kWarningLevel: return "WARNING";
    case kInfoLevel: return "INFO";
    case kDebugLevel: return "DEBUG";
    case kTraceLevel: return "TRACE";
    default: return "UNKNOWN";
  }
}

void SetLogClock(LogClock clock) { g_clock = clock; }

std::string FormatLogLine(Clock::time_point t, int level, std::string_view service, std::string_view api,
                          std::string_view message) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  // The remainder is negative for times before 1970: -1 becomes 999.
  if (ms < 0) ms += 1000;
  std::string time = Stamp(t, "%Y-%m-%d %H:%M:%S") + fmt::format(".{:03d}", ms);
  return fmt::format("{} {} [{}][{}] - {}\n", time, LevelName(level), service, api, message);
}

void CliLogger::SetLevel(int level) {
  // Level 0 lets only panic entries through, so asking for debug (5) silences errors as well.
  LogLevel = (level == kInfoLevel || level == kWarningLevel || level == kErrorLevel) ? level : 0;
}

size_t CliLogger::Write(std::string_view line) const {
  if (auto r = MakeDirIfNotExist({Path}); !r) {
    WarnWrite(r.error().Error());
    return line.size();
  }
  std::string current = JoinPath({Path, CliName + ".log"});
  struct stat st {};
  // The size is taken before the line is added, so the file may end up over the limit until the
  // next call moves it. If there is no file yet, stat fails and nothing is rotated.
  if (MaxFileSize != 0 && ::stat(current.c_str(), &st) == 0 &&
      st.st_size > MaxFileSize * static_cast<int64_t>(1024 * 1024)) {
    std::string rotated = JoinPath({Path, CliName + "." + Stamp(Now(), "%Y%m%d%H%M%S") + ".log"});
    // A second rotation within the same second would replace the first
    // rotated file; keep appending until the next second instead.
    if (!IsPathExist({rotated})) (void)RenamePath(current, rotated);
  }
  // Pruning follows the rotation so that a file just moved aside is counted too. It runs on each
  // write that gets this far, rotated or not.
  RemoveUnnecessaryFile();
  // The folder may lead elsewhere; the log file itself is never a link
  // (one planted there would have the log appended to its target), and only
  // a regular file is written (O_NONBLOCK: a pipe must not hold the run up).
  auto folder = ResolveForWriting(Path);
  if (!folder) {
    WarnWrite(folder.error().Error());
    return 0;
  }
  const std::string file = JoinPath({*folder, CliName + ".log"});
  // The mutex covers only this process; O_APPEND puts each write at the end of the file as it then
  // is, even if another process has added lines.
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    const std::error_code ec = LastErrno();
    struct stat link {};
    // ELOOP can also come from too many links along the folder path, so lstat confirms that the
    // log file itself is the link.
    if (ec.value() == ELOOP && ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      WarnWrite("refusing to follow the symbolic link " + current);
    } else if (ec.value() == ENXIO) {  // a pipe nobody reads
      WarnWrite(current + ": " + common::GetMessage("NOT_REGULAR_FILE_ERROR"));
    } else {
      WarnWrite(HandleOpenFileOrWriteFileByNoStatError(ec));
    }
    return 0;
  }
  // A pipe that has a reader opens without error and is caught only here. Asking the descriptor,
  // not the name, checks the very file that will be written.
  if (struct stat opened {}; ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    WarnWrite(current + ": " + common::GetMessage("NOT_REGULAR_FILE_ERROR"));
    return 0;
  }
  // The log may hold request ids and error texts: owner only, whatever the umask.
  (void)::fchmod(fd, 0600);
  if (auto r = WriteAll(fd, line); !r) {
    // A write that takes nothing is taken for a full disk.
    const int error = r.error().error != 0 ? r.error().error : ENOSPC;
    ::close(fd);
    WarnWrite(HandleWriteOrCopyToOpenFileByNoStatError(std::error_code(error, std::generic_category())));
    return 0;
  }
  ::close(fd);
  return line.size();
}

void CliLogger::RemoveUnnecessaryFile() const {
  if (MaxFileNum <= 0 && LogRetentionPeriod <= 0) return;
  DIR* d = ::opendir(Path.c_str());
  if (!d) {
    // A folder that does not exist yet has nothing to prune and is no cause for a warning.
    if (errno != ENOENT) {
      common::Warnln(common::GetMessageWithOneParam("REMOVE_LOG_TO_FILE_ERROR", LastErrno().message()));
    }
    return;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  // readdir gives no useful order. The stamps have a fixed width with the year first, so sorting
  // by name puts the oldest rotated file in front, as the count limit below relies on.
  std::sort(names.begin(), names.end());

  std::tm cut = LocalTime(Now());
  // mktime brings a day below 1 back into range: 5 March 2024 less 7 days is day -2, which becomes
  // 27 February. The -1 makes it work out daylight saving for that date, so the clock time stays
  // the same.
  cut.tm_mday -= LogRetentionPeriod;
  cut.tm_isdst = -1;
  std::time_t cutoff = std::mktime(&cut);

  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (!IsRotatedName(name)) continue;
    std::string path = JoinPath({Path, name});
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    // Age goes by the last modification, not by the stamp in the name; the count limit goes by the
    // name.
    if (LogRetentionPeriod > 0 && st.st_mtime < cutoff) {
      RemovePath({path});
    } else {
      kept.push_back(path);
    }
  }
  // Being over the limit is also what keeps the unsigned subtraction from wrapping. With 5 files
  // and a limit of 3, entries 0 and 1 go.
  if (MaxFileNum > 0 && static_cast<size_t>(MaxFileNum) < kept.size()) {
    for (size_t i = 0; i < kept.size() - static_cast<size_t>(MaxFileNum); ++i) RemovePath({kept[i]});
  }
}

void NewCliLogger(const CliLogger* settings) {
  if (!settings) return;
  {
    std::lock_guard lock(g_mu);
    // A logger already installed is replaced, and its service and API names are lost with it.
    g_logger = std::make_unique<ProcessLogger>(ProcessLogger{*settings, "", ""});
  }
  common::SetErrorLogHook(&LogErrorHook);
}

void ResetCliLogger() {
  std::lock_guard lock(g_mu);
  // The error hook stays registered; its entries are then dropped in CliLogAt.
  g_logger.reset();
}

bool HasCliLogger() {
  std::lock_guard lock(g_mu);
  return g_logger != nullptr;
}

void SetCliLoggerFormat(std::string_view serviceName, std::string_view apiName) {
  std::lock_guard lock(g_mu);
  if (!g_logger) return;
  g_logger->serviceName = std::string(serviceName);
  g_logger->apiName = std::string(apiName);
}

void CliLogAt(int level, std::string_view message) {
  // The lock is held through the file write, so lines of different threads stay whole and in
  // order. It is recursive, so a call back into logging on the same thread would not deadlock.
  std::lock_guard lock(g_mu);
  if (!g_logger || level > g_logger->writer.LogLevel) return;
  g_logger->writer.Write(FormatLogLine(Now(), level, g_logger->serviceName, g_logger->apiName, message));
}

void CliLogError(const common::CliErrorType& err) {
  if (err.errTag == common::ErrTag::Use) return;
  CliLogAt(kErrorLevel, err.GetErrorMessage());
}

}  // namespace orvex::util
