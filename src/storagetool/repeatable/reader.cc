/*
 * Serves reads from the buffered bytes between pos_ and end_, and turns to the file only when that
 * range is empty. Read then either bypasses the buffer or refills it, both through ReadFile, while
 * Rewind moves the file and empties the range.
 */
#include "storagetool/repeatable/reader.h"

#include <cstring>
#include <exception>

#include <fmt/format.h>

namespace orvex::storagetool::repeatable {

Reader::Reader(std::shared_ptr<vltclient::BodyReader> file, int bufferSize, int64_t markOffset, bool faultTolerant)
    : file_(std::move(file)), buffer_(size_t(std::max(bufferSize, 16)), '\0'),
      markOffset_(markOffset < 0 ? 0 : markOffset), faultTolerant_(faultTolerant) {}

vltclient::Result<size_t> Reader::ReadFile(char* buf, size_t n) {
  if (!faultTolerant_) return file_->Read(buf, n);
  try {
    return file_->Read(buf, n);
  } catch (const std::exception& e) {
    return vltclient::FailClient(e.what());
  } catch (...) {
    return vltclient::FailClient(
        fmt::format("Unexpect error, please collect the logs and contact our support, {}", "unknown failure"));
  }
}

vltclient::Result<size_t> Reader::Read(char* buf, size_t n) {
  // A read as large as the buffer, with nothing buffered, goes straight to
  // the caller: one read of the file instead of many copies of the buffer.
  if (pos_ == end_ && n >= buffer_.size()) return ReadFile(buf, n);
  if (pos_ == end_) {
    auto got = ReadFile(buffer_.data(), buffer_.size());
    // The range is still empty after a failure, so the next call asks the file again.
    if (!got) return got;
    pos_ = 0;
    end_ = *got;
    if (end_ == 0) return size_t(0);
  }
  // May be less than asked: with 13 bytes buffered, a read of 20 returns 13 and does not touch the
  // file.
  const size_t take = std::min(n, end_ - pos_);
  std::memcpy(buf, buffer_.data() + pos_, take);
  pos_ += take;
  return take;
}

vltclient::Result<void> Reader::Rewind() {
  auto r = file_->Seek(markOffset_, vltclient::SeekFrom::Start);
  if (!r) return vltclient::Fail(r.error());
  // Done only after the seek succeeded. Without it the next Read would hand out bytes from before
  // the rewind.
  pos_ = end_ = 0;
  return {};
}

}  // namespace orvex::storagetool::repeatable
