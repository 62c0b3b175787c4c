// One thread writing every range of a ranged download into the temporary
// file. Writes into one file take turns on its lock in the kernel whichever
// thread makes them, and the writers waiting there spin: ten parts writing
// for themselves burned more CPU waiting than copying. Here each part
// gathers its bytes in a few buffers and goes on receiving while the one
// writer writes; what a part has waiting is one run of the file, written in
// one call.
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

#include "storagetool/transfer/transfer_error.h"

namespace orvex::storagetool::transfer {

class PartFileWriter {
 public:
  // Writes into `fd`, open for writing on `path` (which names it in errors);
  // the descriptor stays the caller's. Error: the thread could not start.
  static Result<std::unique_ptr<PartFileWriter>> Start(int fd, std::string path);
  // Ends the thread; every stream is gone by then.
  ~PartFileWriter();
  PartFileWriter(const PartFileWriter&) = delete;
  PartFileWriter& operator=(const PartFileWriter&) = delete;

  // Buffers a stream fills in turn: one being filled, the others waiting to
  // be written or being written.
  static constexpr int kBuffers = 4;

  class Stream;
  // A range's bytes, written in order from `offset` through kBuffers
  // buffers of `size` bytes.
  std::unique_ptr<Stream> open(int64_t offset, size_t size);

 private:
  PartFileWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  void run();

  const int fd_;
  const std::string path_;
  std::mutex mu_;
  std::condition_variable work_;  // a stream has buffers waiting, or the end
  std::deque<Stream*> ready_;     // the streams with buffers waiting, each once
  bool stopping_ = false;
  std::thread thread_;
};

class PartFileWriter::Stream {
 public:
  ~Stream();  // waits for its buffers to be written
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Copies `piece` into the buffers; a full buffer goes to the writer, and
  // this waits only when none is left to fill. Error: the first write
  // failure of the stream, once it is known.
  Result<> take(std::string_view piece);
  // Hands over what was gathered and waits until every byte is in the file;
  // the first write failure.
  Result<> finish();

 private:
  friend class PartFileWriter;
  Stream(PartFileWriter& writer, int64_t offset, size_t size);
  // Hands the buffer being filled to the writer.
  Result<> queue(std::unique_lock<std::mutex>& lock);

  PartFileWriter& writer_;
  const size_t size_;
  std::unique_ptr<char[]> buffers_[kBuffers];
  // The stream's own: the buffer being filled and how far.
  int fill_ = 0;
  size_t filled_ = 0;
  // Guarded by the writer's lock: the queued buffers are head_, head_ + 1,
  // ... around the ring, holding sizes_ bytes each, for the file from offset_.
  size_t sizes_[kBuffers] = {};
  int head_ = 0;
  int queued_ = 0;
  int64_t offset_;
  std::optional<TransferError> error_;
  std::condition_variable written_;  // buffers were written
};

}  // namespace orvex::storagetool::transfer
