// The tool log: levelled lines with time and source position, one writer
// thread, opened by the client set-up and closed at the end of the run.
// Lines offered while no log is open are dropped.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/assist/log_level.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/line_writer.h"

namespace orvex::storagetool::framework {

using Level = assist::LogLevel;

// "ERROR", "WARN", "INFO", "DEBUG" (trimmed, exact case); anything else OFF.
Level transLogLevel(std::string_view text);

struct ToolLogSettings {
  std::string path;
  int64_t maxLogSize = 31457280;
  int backups = 10;
  Level level = Level::INFO;
  int cacheCount = 50;
  assist::FixedZone zone;
};

// Replaces the open tool log (if any) by one at `settings.path` (".log"
// appended when missing). The error of the writer, for the caller to print.
common::Result<> initLog(const ToolLogSettings& settings);
// Writes what is queued and closes the log; later lines are dropped.
void closeLog();

// A tool log is open now.
bool toolLogOpen();

// Logs `message` when a log is open and `level` reaches its level.
void doLog(Level level, std::string_view message, std::source_location where = std::source_location::current());

// The line doLog writes: "<time> [LEVEL]: file.cc:12|message".
std::string FormatLogLine(std::string_view time, Level level, std::string_view file, unsigned line,
                          std::string_view message);

}  // namespace orvex::storagetool::framework
