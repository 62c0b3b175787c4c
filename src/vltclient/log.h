// The storage library's own log: levelled lines from every thread, written
// to a size-rotated file by one writer task fed through a bounded queue, and
// optionally echoed to standard output. Nothing is written before
// InitLogWithCacheCnt. Callers never log keys, signatures or tokens.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

#include "vltclient/client_error.h"
#include "vltclient/encoding.h"

namespace orvex::vltclient {

enum Level : int {
  LEVEL_OFF = 500,
  LEVEL_ERROR = 400,
  LEVEL_WARN = 300,
  LEVEL_INFO = 200,
  LEVEL_DEBUG = 100,
};

// A writer option of InitLogWithCacheCnt.
struct LogWriterOptions {
  TimeZone loc;
};
using LogWriterOption = std::function<void(LogWriterOptions&)>;
// Time stamps of the file lines in `loc` (UTC by default).
LogWriterOption WithLoggerTimeLoc(TimeZone loc);

// Replaces any running log. An empty `path` gives no file (with `console`
// only standard output). The path gets ".log" unless it ends with it; its
// folders are created; the file is opened for appending with mode 0600.
// `maxLogSize` and `backups` above 0 replace the defaults (30 MiB, 10);
// `cacheCount` below 1 means 50.
Result<void> InitLogWithCacheCnt(const std::string& path, int64_t maxLogSize, int backups, Level level,
                                 bool console, int cacheCount, std::vector<LogWriterOption> options = {});
// Writes the pending lines, closes the file and restores the defaults.
void CloseLog();

// Whether a line of `level` would be written now.
bool logEnabled(Level level);
inline bool isInfoLogEnabled() { return logEnabled(LEVEL_INFO); }
inline bool isDebugLogEnabled() { return logEnabled(LEVEL_DEBUG); }

// A format text with the place of the statement that logs.
struct LogFormat {
  std::string_view text;
  std::source_location where;
  LogFormat(const char* t, std::source_location w = std::source_location::current()) : text(t), where(w) {}
};

namespace detail {
std::string logText(const std::string& v);
std::string logText(std::string_view v);
std::string logText(const char* v);
std::string logText(bool v);
std::string logText(const Error& v);
template <class T>
  requires std::is_arithmetic_v<T>
std::string logText(T v) {
  return std::to_string(v);
}
// Fills each "%x" conversion of `format` ("%%" is a percent sign) with the
// next of `args`, in order.
std::string fill(std::string_view format, const std::string* args, size_t count);
void emit(Level level, const LogFormat& format, std::string message);
}  // namespace detail

// The one logging routine of the library: printf-style conversions ("%s",
// "%d", "%v") filled in order. Never fails and never blocks on a closed log.
template <class... A>
void doLog(Level level, LogFormat format, const A&... args) {
  if (!logEnabled(level)) return;
  const std::string texts[] = {detail::logText(args)..., std::string()};
  detail::emit(level, format, detail::fill(format.text, texts, sizeof...(A)));
}

}  // namespace orvex::vltclient
