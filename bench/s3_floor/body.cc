#include "body.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "text.h"

namespace orvex::s3floor {

namespace {
// The files of freed bodies, kept with their pages for the next large body:
// a tmpfs page allocated (and cleared) costs the server more than copying
// into one it has. Bounded, so a run that frees much gives memory back.
class FilePool {
 public:
  static constexpr std::uint64_t kMaxBytes = 4ull << 30;

  int Take() {
    std::lock_guard lock(mutex_);
    if (files_.empty()) return -1;
    auto [fd, bytes] = files_.back();
    files_.pop_back();
    held_ -= bytes;
    return fd;
  }
  void Give(int fd) {
    struct stat st{};
    const std::uint64_t bytes = fstat(fd, &st) == 0 ? std::uint64_t(st.st_blocks) * 512 : kMaxBytes;
    {
      std::lock_guard lock(mutex_);
      if (held_ + bytes <= kMaxBytes) {
        files_.emplace_back(fd, bytes);
        held_ += bytes;
        return;
      }
    }
    close(fd);
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, std::uint64_t>> files_;
  std::uint64_t held_ = 0;
};

FilePool& Pool() {
  static FilePool pool;
  return pool;
}
}  // namespace

Body::~Body() {
  if (fd_ >= 0) Pool().Give(fd_);
}

BodyWriter::BodyWriter(std::string folder) : folder_(std::move(folder)) {}

namespace {
S3Result<> WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(507, "InsufficientStorage", std::string("writing a body: ") + std::strerror(errno));
    data.remove_prefix(std::size_t(n));
  }
  return {};
}

std::string Md5Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
  return Hex(digest, n);
}
}  // namespace

S3Result<> BodyWriter::Spill() {
  // A body is read up to its size only: what a reused file holds past it
  // is never sent.
  int fd = Pool().Take();
  if (fd >= 0 && lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    fd = -1;
  }
  // An unlinked file: nothing is left behind, however the server ends.
  if (fd < 0) fd = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::string name = folder_ + "/s3-floor-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
  }
  if (fd < 0) return Fail(507, "InsufficientStorage", "cannot make a body file in " + folder_ + ": " + std::strerror(errno));
  body_->fd_ = fd;
  auto written = WriteAll(fd, body_->bytes_);
  std::string().swap(body_->bytes_);
  return written;
}

S3Result<> BodyWriter::Append(std::string_view piece) {
  if (body_->fd_ < 0 && body_->bytes_.size() + piece.size() > kMemoryLimit) {
    if (auto spilled = Spill(); !spilled) return spilled;
  }
  body_->size_ += piece.size();
  if (body_->fd_ >= 0) return WriteAll(body_->fd_, piece);
  body_->bytes_.append(piece);
  return {};
}

S3Result<int> BodyWriter::FileNow() {
  if (body_->fd_ < 0) {
    if (auto spilled = Spill(); !spilled) return std::unexpected(spilled.error());
  }
  return body_->fd_;
}

S3Result<std::shared_ptr<const Body>> BodyWriter::Finish() {
  if (body_->fd_ < 0) body_->md5_ = Md5Hex(body_->bytes_);
  return std::shared_ptr<const Body>(std::move(body_));
}

}  // namespace orvex::s3floor
