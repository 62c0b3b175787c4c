/*
 * Handles the local file side of a download, from opening a file to putting it in the target's
 * place. An OpenedFile from Create, OpenTemporary or OpenWrite goes to copyBodyInto, which gathers
 * reply bytes in a buffer and hands them to writeAt at the region's offset. placeOntoTarget then
 * renames the finished file, after mayReplaceTarget has agreed. Close belongs between the copy and
 * the rename, since it can still report a failed sync or close. System call failures travel back
 * as TransferError values built from errno.
 */
#include "storagetool/transfer/download_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/uuid.h"
#include "storagetool/progress/context.h"
#include "storagetool/ratelimit/rate_limit_reader.h"
#include "util/write_all.h"

namespace orvex::storagetool::transfer {

namespace fs = std::filesystem;

namespace {

// The error number is a parameter so that a caller can save errno before a cleanup call such as
// close or unlink overwrites it.
TransferError systemError(const char* op, const std::string& path, int err) {
  return TransferError::Of(assist::SystemError(op, path, err));
}

// A bare name has no parent, so "out" gives "." while "/a/out" gives "/a".
std::string folderOf(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// The process's file-creation mask, read without changing it (umask(2)
// would set it for every thread while it is read).
mode_t processUmask() {
  // Read once, on first use; a umask changed later in the run is not noticed.
  static const mode_t mask = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      // The number follows the six characters of "Umask:" and is octal: "0022" after the tab
      // becomes 022. strtoul skips the tab itself.
      if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    // Reached when the status file cannot be opened or has no such line.
    return static_cast<mode_t>(022);
  }();
  return mask;
}

}  // namespace

Result<> writeAt(int fd, const std::string& path, const char* data, size_t n, int64_t offset, bool device) {
  const std::string_view bytes(data, n);
  // A device is written at its current position, so the order of calls decides where bytes land;
  // for a plain file the offset alone does.
  auto r = device ? util::WriteAll(fd, bytes) : util::WriteAllAt(fd, bytes, offset);
  if (r) return {};
  // An error number of zero means the write stopped short without a system error, so the message
  // gives the two counts instead.
  if (r.error().error != 0) return Fail(systemError("write", path, r.error().error));
  return Fail(TransferError::Plain(
      fmt::format("Write to file [{}] failed, expect [{}], actual [{}]", path, n, r.error().written)));
}

bool isDeviceTarget(const std::string& path) {
  struct stat st{};
  // stat follows links, so a link to a device counts as a device. A missing path is simply not
  // one.
  return ::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

std::string temporaryPathFor(const std::string& target, const std::string& folder) {
  std::string dir = folder.empty() ? folderOf(target) : folder;
  return assist::NormalizeFilePath(dir + "/" + assist::NewUuid() + ".vlt.temp");
}

bool isTemporaryPathFor(const std::string& path, const std::string& target, const std::string& folder) {
  // System calls stop at a NUL, so a name holding one would be checked as one path and opened as
  // another. Requiring the normal form lets the parents be compared as plain text below.
  if (path.empty() || path.find('\0') != std::string::npos || path != assist::NormalizeFilePath(path)) return false;
  const fs::path temporary(path);
  const std::string name = temporary.filename().string();
  // The bare suffix is refused too: something must stand before ".vlt.temp".
  if (!name.ends_with(".vlt.temp") || name.size() == std::string_view(".vlt.temp").size()) return false;
  const std::string parent = temporary.parent_path().string();
  return parent == assist::NormalizeFilePath(folderOf(target)) ||
         (!folder.empty() && parent == assist::NormalizeFilePath(folder));
}

Result<OpenedFile> OpenedFile::Create(const std::string& path) {
  std::string parent = folderOf(path);
  struct stat st{};
  if (::stat(parent.c_str(), &st) != 0) {
    if (auto made = assist::MkdirAll(parent, 0777); !made) return Fail(TransferError::Of(made.error()));
  } else if (!S_ISDIR(st.st_mode)) {
    return Fail(TransferError::Plain(fmt::format("Cannot create the parent folder [{}] due to a same file exits", parent)));
  }
  // O_EXCL makes an existing name fail, a link included, so the file is new. It stays readable by
  // its owner alone until placeOntoTarget gives it the final mode.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(systemError("create", path, errno));
  return OpenedFile(fd, path);
}

bool isReusableTemporary(const struct stat& st) {
  // The mask keeps each mode bit except the owner's read and write: 0600 and 0400 leave 0 and
  // pass, 0640 leaves 040 and fails, and so does a set-user-ID bit.
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && (st.st_mode & 07777 & ~0600) == 0;
}

bool isReusableTemporaryPath(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && isReusableTemporary(st);
}

// Looser than isReusableTemporary: the link count and the permission bits are not looked at.
bool isOwnFile(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

Result<OpenedFile> OpenedFile::OpenTemporary(const std::string& path) {
  // Without O_NONBLOCK, opening a pipe that has no reader would hang here; with it the open fails
  // at once.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(systemError("open", path, errno));
  OpenedFile file(fd, path);
  struct stat st{};
  // Tests the file that was opened, not the name, so swapping the name after the open changes
  // nothing.
  if (::fstat(fd, &st) != 0) return Fail(systemError("stat", path, errno));
  if (!isReusableTemporary(st))
    return Fail(TransferError::Plain(fmt::format("The temp file [{}] is not a private file of this user", path)));
  // Opened without blocking in case it was a pipe; a plain file ignores it.
  (void)::fcntl(fd, F_SETFL, 0);
  return file;
}

Result<OpenedFile> OpenedFile::OpenWrite(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Fail(systemError("open", path, errno));
  OpenedFile file(fd, path);
  struct stat st{};
  // If fstat fails the file counts as plain and is written by offset.
  file.device_ = ::fstat(fd, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
  return file;
}

OpenedFile::~OpenedFile() {
  if (fd_ >= 0 && owned_) ::close(fd_);
}

Result<> syncFile(const OpenedFile& file) {
  if (::fsync(file.fd()) != 0 && errno != EINVAL) return Fail(systemError("sync", file.path(), errno));
  return {};
}

Result<> OpenedFile::Close(bool fsync) {
  // The member is cleared first, so the destructor cannot close the descriptor a second time,
  // whichever way this returns.
  int fd = fd_;
  fd_ = -1;
  if (fsync && ::fsync(fd) != 0 && errno != EINVAL) {
    int err = errno;
    if (owned_) ::close(fd);
    return Fail(systemError("sync", path_, err));
  }
  // Some file systems report a delayed write error only at close, so its result counts as a
  // failure.
  if (owned_ && ::close(fd) != 0) return Fail(systemError("close", path_, errno));
  return {};
}

size_t writeBufferSize(const TransferSettings& settings) {
  return size_t(settings.writeBufferIoSize > 0 ? settings.writeBufferIoSize : 4096);
}

CopyResult copyBodyInto(const TransferSettings& settings, progress::Context& counters, vltclient::BodyReader& body,
                        const OpenedFile& file, int64_t offset, int64_t limit, assist::Digest* digest,
                        progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
  const bool device = file.device();
  const size_t writerSize = writeBufferSize(settings);
  // The body is read straight into the writer's buffer, no copy between
  // them. The buffer holds at least 8 KiB, and no more than the body and one
  // byte (which tells a longer body).
  constexpr int64_t kLeast = 8192;
  // With a 4096 writer, a limit of 3 gives 4 bytes and a limit of 1 MiB gives 8192. The clamp to
  // zero keeps at least one byte of room, so a read is never asked for nothing.
  const size_t room = size_t(std::min(std::max(int64_t(writerSize), kLeast), std::max<int64_t>(limit, 0) + 1));
  // A small file's body, the most common, is read on the stack.
  constexpr size_t kOnStack = 4096;
  char onStack[kOnStack];
  std::unique_ptr<char[]> onHeap(room > kOnStack ? new char[room] : nullptr);
  char* const pending = onHeap ? onHeap.get() : onStack;
  size_t filled = 0;
  int64_t written = 0;
  CopyResult result;
  // Stores the error itself and leaves retry false, which marks write failures as final. "written"
  // advances only on success and places the next block at offset + written.
  auto flush = [&]() -> bool {
    if (filled == 0) return true;
    if (auto w = writeAt(file.fd(), file.path(), pending, filled, offset + written, device); !w) {
      result.error = w.error();
      return false;
    }
    written += int64_t(filled);
    filled = 0;
    return true;
  };
  for (;;) {
    char* into = pending + filled;
    const size_t want = room - filled;
    auto n = limiter ? ratelimit::ReadCharged(body, *limiter, into, want) : body.Read(into, want);
    if (!n) {
      // A reply refused for its size (a bomb) would only come again.
      result.retry = n.error().Fault() != vltclient::TransportFault::TooLarge;
      result.error = TransferError::Of(n.error());
      return result;
    }
    if (*n == 0) break;
    // Tested before the piece is counted, digested or written. With limit 3, a 4-byte read of
    // "abcd" fails here and the file keeps its old bytes.
    if (result.read + int64_t(*n) > limit) {
      result.retry = true;
      result.error = TransferError::Plain(fmt::format("The reply holds more than the [{}] bytes asked for", limit));
      return result;
    }
    result.read += int64_t(*n);
    counters.FinishedStream += int64_t(*n);
    counters.EffectiveStream += int64_t(*n);
    if (bar) bar->Send64(int64_t(*n));
    // The digest sees the bytes in arrival order and covers this call only. "into" still points at
    // the new piece because "filled" moves afterwards.
    if (digest) digest->Update(std::string_view(into, *n));
    filled += *n;
    // With a writer size of 100 the buffer still holds up to 8192 bytes, but is flushed after any
    // read that brings it to 100 or more.
    if ((filled >= writerSize || filled == room) && !flush()) return result;
  }
  // The returned flag is not needed, as a failure is already in the result. A body shorter than
  // the limit is no error here; the caller compares the count.
  flush();
  return result;
}

// A umask of 022 leaves 0640, one of 077 leaves 0600.
mode_t downloadedFileMode() { return 0640 & ~processUmask(); }

Result<> mayReplaceTarget(const TransferSettings& settings, const std::string& target) {
  struct stat st{};
  // rename needs rights on the folder, not on the file, so without this test a read-only target
  // would be replaced. A missing target passes.
  if (::stat(target.c_str(), &st) == 0 && !settings.forceOverwriteForDownload && ::access(target.c_str(), W_OK) != 0)
    return Fail(systemError("open", target, errno));
  return {};
}

Result<> placeOntoTarget(const TransferSettings& settings, const Sink& sink, const std::string& temporary,
                         const std::string& target) {
  if (auto may = mayReplaceTarget(settings, target); !may) return may;
  std::string beside = temporary;
  // rename cannot cross file systems, so a file from another folder is copied beside the target
  // first. The temporary's path is compared as given and should be in normal form.
  if (fs::path(temporary).parent_path() != fs::path(assist::NormalizeFilePath(target)).parent_path()) {
    beside = temporaryPathFor(target, "");
    int bufferSize = static_cast<int>(settings.writeBufferIoSize);
    if (auto copied = assist::CopyFile(temporary, beside, true, bufferSize, settings.fsyncForDownload); !copied) {
      removeQuietly(sink, beside);
      return Fail(TransferError::Of(copied.error()));
    }
  }
  // Written private; placed with the mode of every downloaded file.
  if (beside == temporary) (void)::chmod(beside.c_str(), downloadedFileMode());
  // The switch is one step: a reader finds the old file or the new one, never a part.
  if (::rename(beside.c_str(), target.c_str()) != 0) {
    // Saved before the unlink below can change errno. The original temporary file is kept on
    // failure.
    int err = errno;
    if (beside != temporary) removeQuietly(sink, beside);
    return Fail(systemError("rename", target, err));
  }
  if (beside != temporary) removeQuietly(sink, temporary);
  return {};
}

void removeQuietly(const Sink& sink, const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    sink.doLog(Level::WARN, fmt::format("Failed to remove file [{}] with error[{}].", path, std::strerror(errno)));
}

}  // namespace orvex::storagetool::transfer
