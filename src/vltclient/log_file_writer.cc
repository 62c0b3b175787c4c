#include "vltclient/log_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "util/files.h"
#include "util/write_all.h"

namespace orvex::vltclient {

namespace fs = std::filesystem;

namespace {

Result<int> openLog(const std::string& path) {
  auto resolved = util::ResolveForWriting(path);
  if (!resolved) return FailClient("open " + path + ": " + resolved.error().Error());
  int fd = ::open(resolved->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return FailClient("open " + path + ": " + std::strerror(errno));
  return fd;
}

// The number after "<name>." of the newest backup beside (or below) the log
// file, plus one; 1 when there is none.
Result<int> nextBackupIndex(const fs::path& logPath) {
  int index = 1;
  int64_t newest = 0;
  std::string stem = logPath.filename().string() + ".";
  std::error_code ec;
  std::vector<fs::path> entries;
  fs::recursive_directory_iterator it(logPath.parent_path(), fs::directory_options::skip_permission_denied, ec);
  if (ec) return FailClient("walk " + logPath.parent_path().string() + ": " + ec.message());
  // Entries that vanish or cannot be read below the folder (a shared /tmp)
  // end the walk; they never make the log unusable.
  for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& p : entries) {
    std::string name = p.filename().string();
    if (!name.starts_with(stem)) continue;
    std::string rest = name.substr(stem.size());
    int number = 0;
    bool digits = !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos && rest.size() < 9;
    if (digits) number = std::stoi(rest);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) continue;
    if (number >= index && static_cast<int64_t>(st.st_mtime) >= newest) {
      newest = st.st_mtime;
      index = number + 1;
    }
  }
  return index;
}

}  // namespace

Result<std::unique_ptr<LogFileWriter>> LogFileWriter::Open(const std::string& path, int cacheCount, TimeZone loc,
                                                           std::function<int64_t()> maxLogSize,
                                                           std::function<int()> backups) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  if (ec) return FailClient(ec.message());
  std::string text = full.string();
  if (!text.ends_with(".log")) text += ".log";
  full = text;
  if (fs::is_directory(full, ec)) return FailClient("logFullPath:[" + text + "] is a directory");
  fs::create_directories(full.parent_path(), ec);
  if (ec) return FailClient("mkdir " + full.parent_path().string() + ": " + ec.message());
  auto fd = openLog(text);
  if (!fd) return Fail(fd.error());
  auto index = nextBackupIndex(full);
  if (!index) {
    ::close(*fd);
    return Fail(index.error());
  }
  return std::unique_ptr<LogFileWriter>(
      new LogFileWriter(text, *fd, *index, cacheCount, std::move(loc), std::move(maxLogSize), std::move(backups)));
}

LogFileWriter::LogFileWriter(std::string fullPath, int fd, int index, int cacheCount, TimeZone loc,
                             std::function<int64_t()> maxLogSize, std::function<int()> backups)
    : fullPath_(std::move(fullPath)),
      fd_(fd),
      index_(index),
      cacheCount_(static_cast<size_t>(cacheCount)),
      loc_(std::move(loc)),
      maxLogSize_(std::move(maxLogSize)),
      backups_(std::move(backups)) {
  task_ = std::thread([this] { run(); });
}

LogFileWriter::~LogFileWriter() { Close(); }

void LogFileWriter::Push(const char* prefix, const std::string& text) {
  std::string line = FormatWithLoc(Now(), "%Y-%m-%dT%H:%M:%S.%fZZ", loc_) + " " + prefix + text;
  std::unique_lock lock(mu_);
  changed_.wait(lock, [this] { return closed_ || ch_.size() < cacheCount_; });
  if (closed_) return;
  ch_.push_back(std::move(line));
  changed_.notify_all();
}

void LogFileWriter::Close() {
  {
    std::lock_guard lock(mu_);
    if (closed_ && !task_.joinable()) return;
    closed_ = true;
    changed_.notify_all();
  }
  if (task_.joinable()) task_.join();
}

void LogFileWriter::run() {
  std::vector<std::string> batch;
  batch.reserve(cacheCount_);
  for (;;) {
    std::string line;
    {
      std::unique_lock lock(mu_);
      changed_.wait(lock, [this] { return closed_ || !ch_.empty(); });
      if (ch_.empty()) break;  // closed and drained
      line = std::move(ch_.front());
      ch_.pop_front();
      changed_.notify_all();
    }
    if (batch.size() >= cacheCount_) flush(batch);
    batch.push_back(std::move(line));
  }
  flush(batch);
  if (::close(fd_) != 0) {
    // The writer cannot log through the queue it is draining: the line goes nowhere.
  }
  fd_ = -1;
}

void LogFileWriter::writeRaw(const std::string& text) {
  (void)util::WriteAll(fd_, text);  // lines that cannot be written are dropped
}

void LogFileWriter::flush(std::vector<std::string>& batch) {
  if (batch.empty()) return;
  rotateIfFull();
  std::string all;
  for (auto& l : batch) all.append(l).push_back('\n');
  writeRaw(all);
  ::fsync(fd_);
  batch.clear();
}

void LogFileWriter::rotateIfFull() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size < maxLogSize_()) return;
  ::fsync(fd_);
  ::close(fd_);
  if (index_ > backups_()) index_ = 1;
  std::string backup = fullPath_ + "." + std::to_string(index_);
  ::rename(fullPath_.c_str(), backup.c_str());
  ++index_;
  auto fd = openLog(fullPath_);
  fd_ = fd ? *fd : -1;
}

}  // namespace orvex::vltclient
