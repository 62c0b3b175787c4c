// The client's rotating log file in LogDirPath: the log settings record that
// doubles as the file writer, the line format, rotation by size, pruning of
// rotated files by count and by age, and the logging routines.
//
// Logging never fails towards its caller: a failure becomes a console warning.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/errors.h"

namespace orvex::util {

// Logger level numbers; an entry is written when its number is at most the
// logger's level.
enum LoggerLevel : int {
  kPanicLevel = 0,
  kFatalLevel = 1,
  kErrorLevel = 2,
  kWarningLevel = 3,
  kInfoLevel = 4,
  kDebugLevel = 5,
  kTraceLevel = 6,
};

// The level's name in capitals ("ERROR", "WARNING", "INFO"), "UNKNOWN" for a
// level without a name.
std::string_view LevelName(int level);

// Log settings and the writer of the log file. Files, all 0600 in `Path`:
// the current file CliName + ".log" and rotated files
// CliName + ".YYYYMMDDHHMMSS.log".
struct CliLogger {
  int64_t MaxFileSize = 20;     // MiB; the file is rotated when larger; 0: never
  int MaxFileNum = 3;           // rotated files kept; <= 0 keeps all
  int LogLevel = kErrorLevel;   // most detailed level written
  int LogRetentionPeriod = 0;   // days a rotated file is kept; <= 0 keeps all
  std::string Path;             // log folder; LogDirPath before use

  // Appends one formatted line: ensures the folder, rotates an oversize
  // current file, prunes, appends. Returns the bytes taken (the whole line
  // when the folder cannot be made, 0 when the file cannot be written); a
  // failure is shown as a WRITE_LOG_TO_FILE_ERROR warning.
  size_t Write(std::string_view line) const;

  // Deletes rotated files older than LogRetentionPeriod days, then the oldest
  // beyond MaxFileNum. Only regular files named CliName.<x>.log count.
  void RemoveUnnecessaryFile() const;

  // LogLevel := 4, 3 or 2 for those numbers, 0 for any other.
  void SetLevel(int level);
};

// The time source of the log (line times, rotation stamps, retention
// cut-off); tests replace it. nullptr restores the system clock.
using LogClock = std::chrono::system_clock::time_point (*)();
void SetLogClock(LogClock clock);

// One log line: "<time> <LEVEL> [<service>][<api>] - <message>\n", the time
// local "YYYY-MM-DD HH:MM:SS.mmm".
std::string FormatLogLine(std::chrono::system_clock::time_point t, int level, std::string_view service,
                          std::string_view api, std::string_view message);

// Installs the process logger with a copy of `settings` as its writer, empty
// service and API names and the settings' level, and registers it as the
// error log of common::Errorln. nullptr: nothing happens.
void NewCliLogger(const CliLogger* settings);
// Removes the process logger (tests; the run never does).
void ResetCliLogger();
// Whether the process logger is installed.
bool HasCliLogger();

// The service and API names shown in later lines, while a logger exists.
void SetCliLoggerFormat(std::string_view serviceName, std::string_view apiName);

// Writes `message` at `level` while a logger exists and the level allows it.
void CliLogAt(int level, std::string_view message);

// Information and warning entries; the values concatenated with a blank only
// between two non-text neighbours.
template <class... A>
void CliLogInfo(const A&... a) {
  if (HasCliLogger()) CliLogAt(kInfoLevel, common::FormatArgsForPrint({common::MakePrintArg(a)...}));
}
template <class... A>
void CliLogWarning(const A&... a) {
  if (HasCliLogger()) CliLogAt(kWarningLevel, common::FormatArgsForPrint({common::MakePrintArg(a)...}));
}

// An error entry: nothing for "[USE_ERROR]"; a tagged error as tag followed by
// message; any other value in its default form.
void CliLogError(const common::CliErrorType& err);
template <class T>
void CliLogError(const T& value) {
  CliLogError(common::CliErrorType{common::DefaultForm(value), common::ErrTag::None});
}

// CLIDebug of the value's text, and an information entry of it.
template <class T>
void CliLogInfoAndDebug(const T& value) {
  std::string text = common::DefaultForm(value);
  common::CLIDebug(text);
  CliLogAt(kInfoLevel, text);
}

// Infoln of the value, and an information entry of it.
template <class T>
void CliLogInfoAndInfoln(const T& value) {
  common::Infoln(value);
  CliLogAt(kInfoLevel, common::DefaultForm(value));
}

// WritePrint(w, "%s\n", value), then CliLogError of it.
// (An error prints its message here; the log line carries its tag too.)
template <class T>
void CliLogErrorAndPrintln(std::ostream* w, const T& value) {
  common::WritePrint(w, "%s\n", common::DefaultForm(value));
  CliLogError(value);
}

}  // namespace orvex::util
