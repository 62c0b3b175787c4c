#include "storagetool/framework/config_file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storagetool/assist/paths.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/framework/tool_log.h"
#include "util/file_lock.h"

namespace orvex::storagetool::framework {
namespace {

// One lock per process: its descriptor and the number of live holders.
int lockFd = -1;
int holders = 0;

// Opens and locks; the lock kind follows the open mode.
common::Result<> Take(int flags) {
  const std::string path = ConfigFileLockPath();
  // O_NONBLOCK: a pipe at the path must not hold the run up; only a
  // regular file is locked.
  const int fd = ::open(path.c_str(), flags | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return common::Fail(assist::SystemError("open", path, errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return common::Fail(common::CliErrorType{"open " + path + ": not a regular file"});
  }
  if (auto r = util::GetFileLock(fd); !r) {
    ::close(fd);
    return r;
  }
  lockFd = fd;
  return {};
}

}  // namespace

std::string ConfigFileLockPath() { return assist::NormalizeFilePath(Config().configFileUrl) + ".lock"; }

common::Result<ConfigFileLock> ConfigFileLock::Exclusive() {
  if (holders == 0) {
    if (auto r = Take(O_RDWR); !r) return common::Fail(r.error());
  }
  ++holders;
  ConfigFileLock lock;
  lock.held_ = true;
  return lock;
}

std::optional<ConfigFileLock> ConfigFileLock::Shared() {
  if (holders == 0) {
    if (auto r = Take(O_RDONLY); !r) {
      doLog(Level::DEBUG, "The configuration file is read without its lock: " + r.error().Error());
      return std::nullopt;
    }
  }
  ++holders;
  ConfigFileLock lock;
  lock.held_ = true;
  return lock;
}

ConfigFileLock::~ConfigFileLock() {
  if (!held_ || --holders > 0) return;
  (void)util::ReleaseFileLock(lockFd);
  ::close(lockFd);
  lockFd = -1;
}

}  // namespace orvex::storagetool::framework
