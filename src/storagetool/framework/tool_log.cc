/*
 * Keeps one process-wide log behind a reader-writer lock and an atomic flag. initLog swaps the
 * writer under the exclusive lock, and doLog formats and hands over its line under the shared
 * lock, so threads can log side by side. closeLog sets the flag before it takes the lock, which
 * turns new lines away while the writer is being closed.
 */
#include "storagetool/framework/tool_log.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <shared_mutex>

#include <fmt/format.h>

#include "common/text.h"

namespace orvex::storagetool::framework {
namespace {

struct ToolLog {
  std::shared_mutex mu;  // held for writing only while opening and closing
  std::atomic<bool> closed{true};
  std::unique_ptr<LineWriter> writer;
  Level level = Level::INFO;
  assist::FixedZone zone;
};

ToolLog& Log() {
  static ToolLog* log = new ToolLog;  // outlives every thread that may log
  return *log;
}

std::string_view Prefix(Level level) {
  switch (level) {
    case Level::OFF: return "[OFF]: ";
    case Level::ERROR: return "[ERROR]: ";
    case Level::WARN: return "[WARN]: ";
    case Level::INFO: return "[INFO]: ";
    case Level::DEBUG: return "[DEBUG]: ";
    case Level::TRACE: return "[TRACE]: ";
  }
  return "";
}

}  // namespace

Level transLogLevel(std::string_view text) {
  const std::string_view t = common::TrimSpace(text);
  if (t == "ERROR") return Level::ERROR;
  if (t == "WARN") return Level::WARN;
  if (t == "INFO") return Level::INFO;
  if (t == "DEBUG") return Level::DEBUG;
  return Level::OFF;
}

std::string FormatLogLine(std::string_view time, Level level, std::string_view file, unsigned line,
                          std::string_view message) {
  if (file.empty()) return fmt::format("{} {}{}", time, Prefix(level), message);
  const size_t slash = file.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
  return fmt::format("{} {}{}:{}|{}", time, Prefix(level), base, line, message);
}

common::Result<> initLog(const ToolLogSettings& settings) {
  ToolLog& log = Log();
  std::unique_lock lock(log.mu);
  // The old writer is closed before the next one opens, so reopening the same path never has two
  // writers on it.
  if (log.writer) {
    log.writer->Close();
    log.writer.reset();
  }
  LineWriterOptions options;
  options.maxLogSize = settings.maxLogSize;
  options.backups = settings.backups;
  options.cacheCount = settings.cacheCount;
  options.continueNumbering = true;
  auto writer = LineWriter::Open(settings.path, ".log", options);
  log.level = settings.level;
  log.zone = settings.zone;
  if (writer) log.writer = std::move(*writer);
  log.closed = false;
  if (!writer) return common::Fail(writer.error());
  return {};
}

void closeLog() {
  ToolLog& log = Log();
  bool open = false;
  // Only the call that turns the flag from false to true goes on; a second close, or one before
  // any initLog, returns here.
  if (!log.closed.compare_exchange_strong(open, true)) return;
  // Waits for doLog calls that still hold the shared lock, so the writer is not destroyed under
  // them.
  std::unique_lock lock(log.mu);
  if (log.writer) {
    log.writer->Close();
    log.writer.reset();
  }
}

bool toolLogOpen() { return !Log().closed; }

void doLog(Level level, std::string_view message, std::source_location where) {
  ToolLog& log = Log();
  if (log.closed) return;
  std::shared_lock lock(log.mu);
  // closeLog may have run between the flag test and the lock, so the writer is tested again here.
  if (!log.writer || int(level) < int(log.level)) return;
  const std::string time = assist::FormatLogTime(std::chrono::system_clock::now(), log.zone);
  log.writer->Write(FormatLogLine(time, level, where.file_name(), where.line(), message));
}

}  // namespace orvex::storagetool::framework
