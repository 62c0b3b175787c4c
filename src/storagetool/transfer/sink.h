// Where the engines' output goes: the tool log, the console, the command's
// warning report and the upload snapshot's record file. The command that
// runs an engine fills it; an unset slot drops what would go there (a
// warning then goes to the log).
#pragma once

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/assist/log_level.h"

namespace orvex::storagetool::transfer {

using Level = assist::LogLevel;

// A file of records appended one by one (the upload snapshot).
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  virtual void write(std::string_view record) = 0;
  virtual void close() = 0;
};

struct Sink {
  // A line of the tool log at `level`, from `where` in the engine.
  std::function<void(Level level, std::string_view message, std::source_location where)> log;
  // A line on the console.
  std::function<void(std::string_view line)> print;
  // A warning and its record line for the command's warning report.
  std::function<void(const std::string& warning, const std::string& record)> warn;
  // Opens the record file at `path` for appending.
  std::function<common::Result<std::unique_ptr<RecordFile>>(const std::string& path)> openRecordFile;
  // Registers what must be closed when the run is interrupted; returns the
  // id to remove it with.
  std::function<int(std::function<void()> close)> addInterruptCloser;
  std::function<void(int id)> removeInterruptCloser;

  void doLog(Level level, std::string_view message,
             std::source_location where = std::source_location::current()) const {
    if (log) log(level, message, where);
  }
  void line(std::string_view line) const {
    if (print) print(line);
  }
};

}  // namespace orvex::storagetool::transfer
