#include "config/config_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/console.h"
#include "common/messages.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// One lock per process: its descriptor and the number of live holders.
int lockFd = -1;
int holders = 0;

}  // namespace

std::string ConfigLockPath() { return util::JoinPath({util::ConfigDirPath, "config.lock"}); }

common::Result<ConfigLock> ConfigLock::Acquire() {
  if (holders == 0) {
    const std::string path = ConfigLockPath();
    // O_NONBLOCK: a pipe at the path must not hold the run up; only a
    // regular file is locked.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      return common::Fail(common::CliErrorType{
          common::GetMessageWithTwoParam("WRITE_FILE_ERROR", path,
                                         util::HandleOpenFileOrWriteFileByNoStatError(util::LastErrno()))});
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return common::Fail(common::CliErrorType{
          common::GetMessageWithTwoParam("WRITE_FILE_ERROR", path, common::GetMessage("NOT_REGULAR_FILE_ERROR"))});
    }
    if (auto r = util::GetFileLock(fd); !r) {
      ::close(fd);
      return common::Fail(r.error());
    }
    lockFd = fd;
  }
  ++holders;
  ConfigLock lock;
  lock.held_ = true;
  return lock;
}

ConfigLock::~ConfigLock() {
  if (!held_ || --holders > 0) return;
  if (auto r = util::ReleaseFileLock(lockFd); !r) {
    common::CLIDebug(common::GetMessageWithOneParam("RELEASE_FILE_LOCK_ERROR", r.error().Error()));
  }
  ::close(lockFd);
  lockFd = -1;
}

}  // namespace orvex::config
