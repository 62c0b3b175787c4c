// One writer thread per file: callers hand over finished lines; the thread
// writes them in batches of up to `cacheCount` lines, or after 5 seconds of
// silence, rotating the file by size into numbered backups.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/errors.h"

namespace orvex::storagetool::framework {

struct LineWriterOptions {
  int64_t maxLogSize = 31457280;  // rotate at this size; 0 or less: never
  int backups = 10;               // highest backup number before wrapping to 1
  int cacheCount = 50;            // batch size; 0 or less becomes 50
  bool continueNumbering = false; // start after the newest existing backup
  std::chrono::milliseconds idleFlush{5000};
};

class LineWriter {
 public:
  // Opens `path` for appending (parents 0750, file 0640). `extension` is
  // appended when the path lacks it. Errors: "The logFullPath [%s] is not
  // valid", "logFullPath:[%s] is a directory", "refusing to follow the
  // symbolic link %s" for a link at the file's name, the system's.
  static common::Result<std::unique_ptr<LineWriter>> Open(std::string_view path, std::string_view extension,
                                                          LineWriterOptions options);
  ~LineWriter();

  // Queues one line (without its line end); dropped once closed.
  void Write(std::string line);
  // Writes what is queued and closes the file; later calls do nothing.
  void Close();
  const std::string& FullPath() const { return fullPath_; }
  // The first batch that could not be written (or the file reopened after
  // a rotation), none while every line reached the file.
  std::optional<common::CliErrorType> Failure();

 private:
  LineWriter(std::string fullPath, int fd, LineWriterOptions options, int index);
  void Loop();
  void Flush(std::deque<std::string>& batch);
  void Rotate();
  void keepFailure(common::CliErrorType failure);

  std::string fullPath_;
  int fd_;
  LineWriterOptions options_;
  int index_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<std::string> pending_;
  std::optional<common::CliErrorType> failure_;  // guarded by mu_
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace orvex::storagetool::framework
