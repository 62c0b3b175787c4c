/*
 * Keeps one log state for the whole process. Set-up and close hold its lock exclusively, while
 * emit holds it shared, so the writer cannot go away under a line being logged. The level and the
 * flags are atomic, which lets logEnabled turn lines away without the lock. A line that passes is
 * filled by fill, then given its place and prefix by emit and sent to standard output, the file
 * writer or both.
 */
#include "vltclient/log.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "common/text.h"
#include "vltclient/log_file_writer.h"

namespace orvex::vltclient {

namespace {

constexpr int64_t kDefaultMaxLogSize = 31457280;
constexpr int kDefaultBackups = 10;

struct LogState {
  std::shared_mutex lock;  // exclusive for set-up and close
  std::atomic<int> level{LEVEL_WARN};
  std::atomic<int64_t> maxLogSize{kDefaultMaxLogSize};
  std::atomic<int> backups{kDefaultBackups};
  std::atomic<bool> console{false};
  std::unique_ptr<LogFileWriter> file;
  std::atomic<bool> any{false};  // a writer exists
};

LogState& state() {
  static LogState* s = new LogState;  // outlives every static destructor that might log
  return *s;
}

void restoreDefaults(LogState& s) {
  s.level = LEVEL_WARN;
  s.maxLogSize = kDefaultMaxLogSize;
  s.backups = kDefaultBackups;
}

// REQUIRES: s.lock held exclusively.
void closeLocked(LogState& s) {
  // Cleared first, so that logEnabled already refuses new lines while the file is being closed.
  s.any = false;
  s.console = false;
  if (s.file) {
    s.file->Close();
    s.file.reset();
  }
  // Comes after Close, since the writer reads its limits from this state and may still have
  // pending lines to write.
  restoreDefaults(s);
}

const char* prefixOf(Level level) {
  switch (level) {
    case LEVEL_OFF: return "[OFF]: ";
    case LEVEL_ERROR: return "[ERROR]: ";
    case LEVEL_WARN: return "[WARN]: ";
    case LEVEL_INFO: return "[INFO]: ";
    case LEVEL_DEBUG: return "[DEBUG]: ";
  }
  return "";
}

std::string baseName(const char* path) {
  std::string_view p(path ? path : "");
  auto slash = p.rfind('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

}  // namespace

LogWriterOption WithLoggerTimeLoc(TimeZone loc) {
  return [loc = std::move(loc)](LogWriterOptions& o) { o.loc = loc; };
}

Result<void> InitLogWithCacheCnt(const std::string& path, int64_t maxLogSize, int backups, Level level,
                                 bool console, int cacheCount, std::vector<LogWriterOption> options) {
  LogState& s = state();
  std::unique_lock guard(s.lock);
  // The old log ends before the new file is opened, so a failed Open leaves no log running and the
  // defaults in force.
  closeLocked(s);
  const std::string trimmed(common::TrimChars(path, " \t\r\n"));
  if (!trimmed.empty()) {
    LogWriterOptions writerOptions;
    for (auto& o : options) o(writerOptions);
    // The callbacks read the limits when called, so the values stored further down reach the
    // writer too. Capturing s by reference works because the state is never destroyed.
    auto writer = LogFileWriter::Open(trimmed, cacheCount > 0 ? cacheCount : 50, writerOptions.loc,
                                      [&s] { return s.maxLogSize.load(); }, [&s] { return s.backups.load(); });
    if (!writer) return Fail(writer.error());
    s.file = std::move(*writer);
  }
  if (maxLogSize > 0) s.maxLogSize = maxLogSize;
  if (backups > 0) s.backups = backups;
  s.level = level;
  s.console = console;
  // Set last, because logEnabled goes by it without taking the lock.
  s.any = console || s.file != nullptr;
  return {};
}

void CloseLog() {
  LogState& s = state();
  if (!s.any) return;
  std::unique_lock guard(s.lock);
  closeLocked(s);
}

bool logEnabled(Level level) {
  LogState& s = state();
  // Higher numbers are more severe: at LEVEL_WARN (300) an error (400) passes and an info line
  // (200) does not.
  return s.any && level >= s.level;
}

namespace detail {

std::string logText(const std::string& v) { return v; }
std::string logText(std::string_view v) { return std::string(v); }
std::string logText(const char* v) { return v ? v : ""; }
std::string logText(bool v) { return v ? "true" : "false"; }
std::string logText(const Error& v) { return v.Message(); }

std::string fill(std::string_view format, const std::string* args, size_t count) {
  std::string out;
  out.reserve(format.size() + 32);
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A percent sign at the very end has no verb and is copied as it is.
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    char verb = format[++i];
    if (verb == '%') {
      out.push_back('%');
    } else if (next < count) {
      // The verb letter is not checked, as the arguments are already text. "%d of %s" with the
      // single argument "3" gives "3 of %!s(MISSING)"; surplus arguments are ignored.
      out.append(args[next++]);
    } else {
      out.append("%!").push_back(verb);
      out.append("(MISSING)");
    }
  }
  return out;
}

void emit(Level level, const LogFormat& format, std::string message) {
  LogState& s = state();
  // Waits out a set-up or close in progress; the line then goes to the log
  // that follows it, or nowhere.
  std::shared_lock guard(s.lock);
  // Gives, for example, "log.cc:42|text", with the folders cut from the path.
  std::string text = baseName(format.where.file_name()) + ":" + std::to_string(format.where.line()) + "|" + message;
  const char* prefix = prefixOf(level);
  if (s.console) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    size_t n = std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
    std::string line = std::string(stamp, n) + prefix + text + "\n";
    // One write for the whole line keeps lines from different threads apart, since they hold the
    // lock together.
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (s.file) s.file->Push(prefix, text);
}

}  // namespace detail

}  // namespace orvex::vltclient
