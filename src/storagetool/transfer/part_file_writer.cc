#include "storagetool/transfer/part_file_writer.h"

#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include <fmt/format.h>

#include "storagetool/assist/paths.h"

namespace orvex::storagetool::transfer {

namespace {

// Writes the buffers in order from `offset`, all of them.
Result<> writeRun(int fd, const std::string& path, iovec* parts, int count, int64_t offset) {
  size_t expected = 0;
  for (int i = 0; i < count; ++i) expected += parts[i].iov_len;
  size_t done = 0;
  while (count > 0) {
    const ssize_t n = ::pwritev(fd, parts, count, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(TransferError::Of(assist::SystemError("write", path, errno)));
    if (n == 0)
      return Fail(TransferError::Plain(
          fmt::format("Write to file [{}] failed, expect [{}], actual [{}]", path, expected, done)));
    offset += n;
    done += size_t(n);
    size_t left = size_t(n);
    for (; count > 0 && left >= parts[0].iov_len; ++parts, --count) left -= parts[0].iov_len;
    if (count > 0) {
      parts[0].iov_base = static_cast<char*>(parts[0].iov_base) + left;
      parts[0].iov_len -= left;
    }
  }
  return {};
}

}  // namespace

Result<std::unique_ptr<PartFileWriter>> PartFileWriter::Start(int fd, std::string path) {
  std::unique_ptr<PartFileWriter> writer(new PartFileWriter(fd, std::move(path)));
  try {
    writer->thread_ = std::thread([w = writer.get()] { w->run(); });
  } catch (const std::system_error& e) {
    return Fail(TransferError::Plain(
        fmt::format("Cannot start the writer of the temp file [{}]: {}", writer->path_, e.what())));
  }
  return writer;
}

PartFileWriter::~PartFileWriter() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

std::unique_ptr<PartFileWriter::Stream> PartFileWriter::open(int64_t offset, size_t size) {
  return std::unique_ptr<Stream>(new Stream(*this, offset, size));
}

void PartFileWriter::run() {
  std::unique_lock lock(mu_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
    if (ready_.empty()) return;
    Stream& s = *ready_.front();
    ready_.pop_front();
    // Everything the stream has waiting: one run of the file.
    iovec parts[kBuffers];
    const int count = s.queued_;
    size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
      const int at = (s.head_ + i) % kBuffers;
      parts[i] = {s.buffers_[at].get(), s.sizes_[at]};
      bytes += s.sizes_[at];
    }
    // A stream that failed writes nothing more: its later bytes would land
    // after a hole.
    const bool skip = s.error_.has_value();
    const int64_t offset = s.offset_;
    lock.unlock();
    Result<> written = skip ? Result<>{} : writeRun(fd_, path_, parts, count, offset);
    lock.lock();
    if (!written && !s.error_) s.error_ = written.error();
    s.head_ = (s.head_ + count) % kBuffers;
    s.queued_ -= count;
    s.offset_ += int64_t(bytes);
    if (s.queued_ > 0) ready_.push_back(&s);
    // Under the lock: the stream may end as soon as it sees its buffers back.
    s.written_.notify_one();
  }
}

PartFileWriter::Stream::Stream(PartFileWriter& writer, int64_t offset, size_t size)
    : writer_(writer), size_(size), offset_(offset) {}

PartFileWriter::Stream::~Stream() {
  std::unique_lock lock(writer_.mu_);
  written_.wait(lock, [this] { return queued_ == 0; });
}

Result<> PartFileWriter::Stream::queue(std::unique_lock<std::mutex>& lock) {
  sizes_[fill_] = filled_;
  fill_ = (fill_ + 1) % kBuffers;
  filled_ = 0;
  // Otherwise the stream is waiting for the writer already, or in its hands.
  if (queued_++ == 0) {
    writer_.ready_.push_back(this);
    writer_.work_.notify_one();
  }
  written_.wait(lock, [this] { return queued_ < kBuffers; });
  if (error_) return Fail(*error_);
  return {};
}

Result<> PartFileWriter::Stream::take(std::string_view piece) {
  while (!piece.empty()) {
    // Made as first needed: a part's first bytes come in memory of the reply
    // that is given back once they are handed out, and the later buffers
    // reuse it instead of adding to it.
    if (!buffers_[fill_]) {
      buffers_[fill_].reset(new (std::nothrow) char[size_]);
      if (!buffers_[fill_])
        return Fail(TransferError::Plain(fmt::format("Out of memory for the write buffers of [{}]", writer_.path_)));
    }
    const size_t k = std::min(piece.size(), size_ - filled_);
    std::memcpy(buffers_[fill_].get() + filled_, piece.data(), k);
    filled_ += k;
    piece.remove_prefix(k);
    if (filled_ == size_) {
      std::unique_lock lock(writer_.mu_);
      if (auto queued = queue(lock); !queued) return queued;
    }
  }
  return {};
}

Result<> PartFileWriter::Stream::finish() {
  std::unique_lock lock(writer_.mu_);
  if (filled_ > 0 && !error_) {
    if (auto queued = queue(lock); !queued) return queued;
  }
  written_.wait(lock, [this] { return queued_ == 0; });
  if (error_) return Fail(*error_);
  return {};
}

}  // namespace orvex::storagetool::transfer
