/*
 * Implements the body streams on one convention: a count above zero is data, zero is the end, and
 * failures travel as errors. StringReader and FileReader hold the data, while ReaderWrapper limits
 * how much of another reader is delivered and counts it. For a retry, ReaderWrapper restarts the
 * reader it wraps, but FileReaderWrapper replaces it with a newly opened one. The count is reset
 * only once the restart has succeeded.
 */
#include "vltclient/body_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvex::vltclient {

namespace {

// Reads errno, so it must be called before another system call can change it.
std::string systemReason() { return std::strerror(errno); }

int whenceOf(SeekFrom from) {
  switch (from) {
    case SeekFrom::Start: return SEEK_SET;
    case SeekFrom::Current: return SEEK_CUR;
    case SeekFrom::End: return SEEK_END;
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return SEEK_SET;
}

}  // namespace

// One buffer is refilled for each piece, so `take` must copy what it wants to keep. If reads are
// filled, 150000 bytes arrive as 65536, 65536 and 18928. A `take` that answers false ends the loop
// as a success, not as an error.
Result<void> BodyReader::ReadPieces(const std::function<bool(std::string_view)>& take) {
  constexpr size_t kPiece = 64u << 10;
  std::unique_ptr<char[]> buf(new char[kPiece]);
  for (;;) {
    auto got = Read(buf.get(), kPiece);
    if (!got) return Fail(got.error());
    if (*got == 0 || !take(std::string_view(buf.get(), *got))) return {};
  }
}

Result<int64_t> BodyReader::Length() const {
  return FailClient("can't get reader content length,unkown reader type");
}

Result<size_t> StringReader::Read(char* buf, size_t n) {
  // Seek may have left pos_ past the end; returning here keeps the unsigned subtraction below from
  // wrapping.
  if (pos_ >= static_cast<int64_t>(data_.size())) return size_t{0};
  size_t k = std::min(n, data_.size() - static_cast<size_t>(pos_));
  std::memcpy(buf, data_.data() + pos_, k);
  pos_ += static_cast<int64_t>(k);
  return k;
}

Result<int64_t> StringReader::Length() const {
  int64_t left = static_cast<int64_t>(data_.size()) - pos_;
  return left > 0 ? left : 0;
}

Result<int64_t> StringReader::Seek(int64_t offset, SeekFrom from) {
  int64_t base = from == SeekFrom::Start ? 0 : from == SeekFrom::Current ? pos_ : static_cast<int64_t>(data_.size());
  // Checked before pos_ is assigned, so a refused seek leaves the position alone. With 10 bytes,
  // -3 from the end gives 7 and -11 is refused; a position past the end is accepted.
  if (base + offset < 0) return FailClient("strings.Reader.Seek: negative position");
  pos_ = base + offset;
  return pos_;
}

Result<std::unique_ptr<FileReader>> FileReader::Open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FailClient("open " + path + ": " + systemReason());
  return std::unique_ptr<FileReader>(new FileReader(fd));
}

FileReader::~FileReader() { Close(); }

void FileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Marks the descriptor as gone, so the destructor or a second Close cannot close a number the
  // system has since given to another file.
  fd_ = -1;
}

Result<size_t> FileReader::Read(char* buf, size_t n) {
  for (;;) {
    ssize_t k = ::read(fd_, buf, n);
    if (k >= 0) return static_cast<size_t>(k);
    // An interrupted read delivered nothing and is simply repeated.
    if (errno != EINTR) return FailClient("read: " + systemReason());
  }
}

Result<int64_t> FileReader::Length() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return FailClient("can't get reader content length," + systemReason());
  return static_cast<int64_t>(st.st_size);
}

Result<int64_t> FileReader::Seek(int64_t offset, SeekFrom from) {
  off_t at = ::lseek(fd_, offset, whenceOf(from));
  if (at < 0) return FailClient("seek: " + systemReason());
  return static_cast<int64_t>(at);
}

Result<size_t> ReaderWrapper::Read(char* buf, size_t n) {
  if (totalCount_ == 0) return size_t{0};
  if (totalCount_ < 0) return reader_->Read(buf, n);
  auto got = reader_->Read(buf, n);
  if (!got) return got;
  // With a limit of 10 and inner reads of 8 bytes, the first call returns 8 and leaves 2; the
  // second gets 8 again, returns 2 and sets the count to 10. From then on remaining is 0 and each
  // successful call returns 0.
  int64_t remaining = totalCount_ - readedCount_;
  if (static_cast<int64_t>(*got) < remaining) {
    readedCount_ += static_cast<int64_t>(*got);
    return got;
  }
  // The bytes beyond the limit are dropped; the caller sees the end.
  readedCount_ = totalCount_;
  return static_cast<size_t>(remaining);
}

Result<void> ReaderWrapper::Rewind() {
  // A stream that can start over itself knows where its data begins.
  if (reader_->Rewindable()) {
    if (auto r = reader_->Rewind(); !r) return r;
    readedCount_ = 0;
    return {};
  }
  auto at = reader_->Seek(0, SeekFrom::Start);
  if (!at) return Fail(at.error());
  readedCount_ = 0;
  return {};
}

Result<std::unique_ptr<FileReaderWrapper>> FileReaderWrapper::Open(const std::string& filePath, int64_t mark,
                                                                   int64_t totalCount) {
  auto file = FileReader::Open(filePath);
  if (!file) return Fail(file.error());
  // On failure the unique_ptr closes the file it has just opened.
  if (auto at = (*file)->Seek(mark, SeekFrom::Start); !at) return Fail(at.error());
  return std::make_unique<FileReaderWrapper>(std::shared_ptr<BodyReader>(std::move(*file)), filePath, mark,
                                             totalCount);
}

Result<void> FileReaderWrapper::Rewind() {
  auto file = FileReader::Open(filePath_);
  if (!file) return Fail(file.error());
  if (auto at = (*file)->Seek(mark_, SeekFrom::Start); !at) return Fail(at.error());
  // Replaced only after the new file is open and positioned, so a failed rewind keeps the old
  // reader and count. Dropping the old pointer closes that file only if nobody else shares it.
  reader_ = std::shared_ptr<BodyReader>(std::move(*file));
  readedCount_ = 0;
  return {};
}

Result<size_t> CallbackBody::ReadCallbackBody(char* buf, size_t n) {
  if (!data_) return FailClient("have no callback data");
  return data_->Read(buf, n);
}

Result<void> CallbackBody::CloseCallbackBody() {
  if (!data_) return FailClient("have no callback data");
  // data_ is kept after closing, so later calls still go to the closed reader instead of reporting
  // missing data.
  data_->Close();
  return {};
}

}  // namespace orvex::vltclient
