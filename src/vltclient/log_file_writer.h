// The file side of the library log: a bounded queue of lines, one writer task
// that writes them in batches, forces each batch to disk and rotates the file
// by size into numbered backups.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vltclient/client_error.h"
#include "vltclient/encoding.h"

namespace orvex::vltclient {

class LogFileWriter {
 public:
  // Makes `path` absolute, appends ".log" unless it ends with it, creates its
  // folders, opens it for appending (0600), finds the next backup number and
  // starts the writer task. The two callbacks give the current size limit
  // and backup count.
  static Result<std::unique_ptr<LogFileWriter>> Open(const std::string& path, int cacheCount, TimeZone loc,
                                                     std::function<int64_t()> maxLogSize,
                                                     std::function<int()> backups);
  ~LogFileWriter();
  LogFileWriter(const LogFileWriter&) = delete;
  LogFileWriter& operator=(const LogFileWriter&) = delete;

  // Queues one line (time stamp, prefix, text); blocks while the queue is
  // full; drops the line once Close has begun.
  void Push(const char* prefix, const std::string& text);
  // Writes every pending line, closes the file and ends the writer task.
  void Close();

  const std::string& FullPath() const { return fullPath_; }
  int NextBackupIndex() const { return index_; }

 private:
  LogFileWriter(std::string fullPath, int fd, int index, int cacheCount, TimeZone loc,
                std::function<int64_t()> maxLogSize, std::function<int()> backups);
  void run();
  void flush(std::vector<std::string>& batch);
  void rotateIfFull();
  void writeRaw(const std::string& text);

  std::string fullPath_;
  int fd_;
  int index_;
  size_t cacheCount_;
  TimeZone loc_;
  std::function<int64_t()> maxLogSize_;
  std::function<int()> backups_;

  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<std::string> ch_;
  bool closed_ = false;
  std::thread task_;
};

}  // namespace orvex::vltclient
