#include "util/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/console.h"
#include "common/messages.h"
#include "util/files.h"

namespace orvex::util {
using common::CliErrorType;
using common::Fail;
using common::Result;

namespace {

CliErrorType Plain(std::string text) { return CliErrorType{std::move(text), common::ErrTag::None}; }

struct flock WholeRange(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = static_cast<off_t>(kWholeFileLockLength);
  return fl;
}

// An open file of `path` whose lock is held and which is still the file the
// path names.
struct LockedFile {
  int fd = -1;
  std::error_code openError;   // set when opening failed
  CliErrorType lockError;      // set when locking failed
  bool created = false;        // this open made the (empty) file
  bool ok() const { return fd >= 0; }
};

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

constexpr int kRaced = -2;

// The plain exclusive create, then the lock: a reader may open the empty
// file in between, so this is only the fallback.
int CreateExclusiveLocked(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return errno == EEXIST ? kRaced : -1;
  if (auto r = GetFileLock(fd); !r) {
    ::close(fd);
    errno = ENOLCK;
    return -1;
  }
  return fd;
}

// Makes `path` appear already locked: the new file is locked under a
// temporary name and then linked into place, so no reader can open the empty
// file and read it before the writer holds the lock. Returns the descriptor,
// kRaced when another run made the path first, or -1 with errno set.
int CreateLocked(const std::string& path) {
  std::string tmp = path + ".lock-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    // A folder that refuses extra names still gets the plain exclusive create.
    return CreateExclusiveLocked(path);
  }
  if (auto r = GetFileLock(fd); !r) {
    ::unlink(tmp.c_str());
    ::close(fd);
    errno = ENOLCK;
    return -1;
  }
  int linked = ::link(tmp.c_str(), path.c_str());
  int err = errno;
  ::unlink(tmp.c_str());
  if (linked == 0) return fd;
  ::close(fd);
  if (err == EEXIST) return kRaced;
  // File systems without hard links: fall back to the exclusive create.
  return CreateExclusiveLocked(path);
}

// Opens and locks `path`, starting again whenever a replacement renamed a
// new file over the path while this one waited for the lock. A reader opens
// it read-only: its shared lock keeps writers out, not other readers.
LockedFile OpenLocked(const std::string& path, bool create, bool reader = false) {
  for (;;) {
    bool created = false;
    int fd = ::open(path.c_str(), (reader ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 && create && errno == ENOENT) {
      fd = CreateLocked(path);
      if (fd == kRaced) continue;  // another run made it first
      created = fd >= 0;
      if (created) return LockedFile{fd, {}, {}, true};
    }
    if (fd < 0 && !create && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      // A file we may only read still takes a (shared) lock that keeps writers out.
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return LockedFile{-1, LastErrno(), {}};
    if (auto r = GetFileLock(fd); !r) {
      ::close(fd);
      return LockedFile{-1, {}, r.error()};
    }
    if (SameFile(fd, path)) return LockedFile{fd, {}, {}, created};
    (void)ReleaseFileLock(fd);
    ::close(fd);
  }
}

void ReleaseAndClose(int fd) {
  if (auto r = ReleaseFileLock(fd); !r) {
    common::CLIDebug(common::GetMessageWithOneParam("RELEASE_FILE_LOCK_ERROR", r.error().Error()));
  }
  ::close(fd);
}

}  // namespace

Result<> GetFileLock(int fd) {
  int mode = ::fcntl(fd, F_GETFL);
  if (mode < 0) return Fail(Plain(std::string("file lock is not supported: ") + std::strerror(errno)));
  struct flock fl = WholeRange((mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK);
  for (;;) {
    if (::fcntl(fd, F_SETLKW, &fl) == 0) return {};
    int err = errno;
    if (err == EINTR) continue;
    if (err == ENOLCK || err == EBADF || err == EINVAL || err == EOPNOTSUPP) {
      return Fail(Plain(std::string("file lock is not supported: ") + std::strerror(err)));
    }
    // EDEADLK and the like: another process holds the lock; try again later.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

Result<> ReleaseFileLock(int fd) {
  struct flock fl = WholeRange(F_UNLCK);
  if (::fcntl(fd, F_SETLK, &fl) != 0) return Fail(Plain("failed to unlock metadata file"));
  return {};
}

Result<std::string> ReadFileWithLock(std::string_view path) {
  LockedFile f = OpenLocked(std::string(path), false, true);
  if (!f.ok()) {
    if (f.openError) return Fail(Plain(HandleOpenOrReadAfterOsStatErr(f.openError)));
    return Fail(f.lockError);
  }
  std::string out;
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::error_code ec = LastErrno();
      ReleaseAndClose(f.fd);
      return Fail(Plain(HandleOpenOrReadAfterOsStatErr(ec)));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ReleaseAndClose(f.fd);
  return out;
}

Result<> WriteFileWithLock(std::string_view path, std::string_view bytes) {
  std::string p(path);
  LockedFile f = OpenLocked(p, true);
  if (!f.ok()) {
    if (f.openError) return Fail(Plain(HandleOpenFileOrWriteFileByNoStatError(f.openError)));
    return Fail(f.lockError);
  }
  // The lock stays on the old file until the new one has been renamed over
  // the path; waiting lockers then find the path changed and start again.
  Result<> r = WriteFileAtomic(p, bytes, 0600);
  // A failed first write must not leave the empty file made for the lock:
  // readers would find a file with nothing in it.
  if (!r && f.created && SameFile(f.fd, p)) ::unlink(p.c_str());
  ReleaseAndClose(f.fd);
  return r;
}

Result<std::string> ReadMetadataFileWithLock(std::string_view path) {
  std::string p(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return Fail(Plain(HandleStatErr(LastErrno())));
  // A pipe in the cache folder would hold the run up: only files are read.
  if (!S_ISREG(st.st_mode)) return Fail(Plain(common::GetMessage("NOT_REGULAR_FILE_ERROR")));
  if (st.st_size > kMetadataFileMaxSize) return Fail(Plain(common::GetMessage("FILE_OVERSIZE_ERROR")));
  return ReadFileWithLock(p);
}

}  // namespace orvex::util
