#include "storagetool/framework/line_writer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "util/files.h"
#include "util/write_all.h"

namespace fs = std::filesystem;

namespace orvex::storagetool::framework {
namespace {

// The backup number after the newest "<base>.<n>" beside the file.
int NextBackupIndex(const std::string& fullPath) {
  const fs::path p(fullPath);
  const std::string prefix = p.filename().string() + ".";
  int index = 1;
  int64_t newest = 0;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(p.parent_path(), ec)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& e : entries) {
    const std::string name = e.filename().string();
    if (!name.starts_with(prefix)) continue;
    const int64_t n = assist::ParseDecimal(name.substr(prefix.size())).value_or(0);
    struct stat st {};
    if (::stat(e.c_str(), &st) != 0) continue;
    if (n >= index && st.st_mtime >= newest) {
      newest = st.st_mtime;
      index = int(n + 1);
    }
  }
  return index;
}

// The file opened for appending (0640, created when missing). The folder may
// lead elsewhere (a link another user planted in a shared folder on the way
// is refused); the file itself is never a link, or the lines would be
// appended to whatever it points at.
common::Result<int> OpenForAppend(const std::string& path) {
  const fs::path file(path);
  auto folder = util::ResolveForWriting(file.parent_path().string());
  if (!folder) return common::Fail(common::CliErrorType{fmt::format("open {}: {}", path, folder.error().Error())});
  const std::string target = (fs::path(*folder) / file.filename()).string();
  const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0640);
  if (fd >= 0) return fd;
  const int err = errno;
  struct stat st {};
  if (err == ELOOP && ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return common::Fail(common::CliErrorType{"refusing to follow the symbolic link " + path});
  }
  return common::Fail(assist::SystemError("open", path, err));
}

// 0, or the errno of the write that failed (EIO for one that took nothing).
int WriteAllBytes(int fd, std::string_view bytes) {
  auto r = util::WriteAll(fd, bytes);
  if (r) return 0;
  return r.error().error != 0 ? r.error().error : EIO;
}

}  // namespace

common::Result<std::unique_ptr<LineWriter>> LineWriter::Open(std::string_view pathIn, std::string_view extension,
                                                             LineWriterOptions options) {
  std::string path(common::TrimSpace(pathIn));
  if (path.empty()) return common::Fail(common::CliErrorType{fmt::format("The logFullPath [{}] is not valid", pathIn)});
  path = assist::NormalizeFilePath(path);
  if (!path.ends_with(extension)) path += extension;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return common::Fail(common::CliErrorType{fmt::format("logFullPath:[{}] is a directory", path)});
  }
  if (auto r = assist::MkdirAll(fs::path(path).parent_path().string(), 0750); !r) return common::Fail(r.error());
  auto fd = OpenForAppend(path);
  if (!fd) return common::Fail(fd.error());
  if (options.cacheCount <= 0) options.cacheCount = 50;
  const int index = options.continueNumbering ? NextBackupIndex(path) : 1;
  return std::unique_ptr<LineWriter>(new LineWriter(path, *fd, options, index));
}

LineWriter::LineWriter(std::string fullPath, int fd, LineWriterOptions options, int index)
    : fullPath_(std::move(fullPath)), fd_(fd), options_(options), index_(index) {
  thread_ = std::thread([this] { Loop(); });
}

LineWriter::~LineWriter() { Close(); }

void LineWriter::Write(std::string line) {
  std::unique_lock lock(mu_);
  if (closed_) return;
  pending_.push_back(std::move(line));
  if (int(pending_.size()) >= options_.cacheCount) changed_.notify_all();
}

void LineWriter::Close() {
  {
    std::lock_guard lock(mu_);
    if (closed_) return;
    closed_ = true;
    changed_.notify_all();
  }
  thread_.join();
}

void LineWriter::Loop() {
  std::unique_lock lock(mu_);
  for (;;) {
    size_t seen = pending_.size();
    // A batch goes out when full, at close, or after a silence.
    bool woke = changed_.wait_for(lock, options_.idleFlush, [&] {
      return closed_ || int(pending_.size()) >= options_.cacheCount;
    });
    const bool silent = !woke && pending_.size() == seen;
    if (!woke && !silent) continue;
    while (!pending_.empty() && (closed_ || silent || int(pending_.size()) >= options_.cacheCount)) {
      std::deque<std::string> batch;
      const size_t take = std::min(pending_.size(), size_t(options_.cacheCount));
      for (size_t i = 0; i < take; ++i) {
        batch.push_back(std::move(pending_.front()));
        pending_.pop_front();
      }
      lock.unlock();
      Flush(batch);
      lock.lock();
    }
    if (closed_ && pending_.empty()) break;
  }
  ::close(fd_);
  fd_ = -1;
}

void LineWriter::Flush(std::deque<std::string>& batch) {
  Rotate();
  std::string text;
  for (const std::string& line : batch) {
    text += line;
    text += '\n';
  }
  // A batch that cannot be written is lost; the run goes on and is told.
  if (fd_ < 0) return;
  if (const int err = WriteAllBytes(fd_, text)) keepFailure(assist::SystemError("write", fullPath_, err));
}

void LineWriter::keepFailure(common::CliErrorType failure) {
  std::lock_guard lock(mu_);
  if (!failure_) failure_ = std::move(failure);
}

std::optional<common::CliErrorType> LineWriter::Failure() {
  std::lock_guard lock(mu_);
  return failure_;
}

void LineWriter::Rotate() {
  struct stat st {};
  if (options_.maxLogSize <= 0 || fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < options_.maxLogSize) return;
  ::close(fd_);
  if (options_.backups < index_) index_ = 1;
  const std::string backup = fmt::format("{}.{}", fullPath_, index_);
  ::chmod(backup.c_str(), 0600);
  ::unlink(backup.c_str());
  if (::rename(fullPath_.c_str(), backup.c_str()) == 0) ::chmod(backup.c_str(), 0400);
  ++index_;
  auto fd = OpenForAppend(fullPath_);
  fd_ = fd ? *fd : -1;
  if (!fd) keepFailure(fd.error());
}

}  // namespace orvex::storagetool::framework
