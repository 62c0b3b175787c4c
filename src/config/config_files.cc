#include "config/config_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/messages.h"
#include "util/files.h"
#include "util/private_folder.h"

namespace orvex::config {

std::expected<std::string, FileReadError> ReadWholeFile(const std::string& path, std::uintmax_t cap) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    const std::error_code ec(e, std::generic_category());
    if (e == EACCES || e == EPERM) return std::unexpected(FileReadError{ReadFailure::StatDenied, ec});
    if (e == ENOENT || e == ENOTDIR) return std::unexpected(FileReadError{ReadFailure::StatMissing, ec});
    return std::unexpected(FileReadError{ReadFailure::StatOther, ec});
  }
  if (!S_ISREG(st.st_mode)) return std::unexpected(FileReadError{ReadFailure::NotRegular, {}});
  if (static_cast<std::uintmax_t>(st.st_size) > cap) {
    return std::unexpected(FileReadError{ReadFailure::Oversize, {}});
  }
  // O_NONBLOCK: should a pipe have taken the file's place since the status
  // query, the open returns at once and the second check refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(FileReadError{ReadFailure::ReadFailed, util::LastErrno()});
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::unexpected(FileReadError{ReadFailure::NotRegular, {}});
  }
  if (static_cast<std::uintmax_t>(st.st_size) > cap) {
    ::close(fd);
    return std::unexpected(FileReadError{ReadFailure::Oversize, {}});
  }
  // Read straight into the text: a buffer on the stack would fault in its
  // pages on every run. The byte beyond the stated size notices a file that
  // grew after the status query.
  std::string out(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t size = 0;
  for (;;) {
    if (size == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + size, out.size() - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto ec = util::LastErrno();
      ::close(fd);
      return std::unexpected(FileReadError{ReadFailure::ReadFailed, ec});
    }
    if (n == 0) break;
    size += static_cast<size_t>(n);
    // The file grew beyond the cap after the status query.
    if (size > cap) {
      ::close(fd);
      return std::unexpected(FileReadError{ReadFailure::Oversize, {}});
    }
  }
  out.resize(size);
  ::close(fd);
  return out;
}

IgnoreFileSizeSignal::IgnoreFileSizeSignal() {
  struct ::sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &prev_);
}

IgnoreFileSizeSignal::~IgnoreFileSizeSignal() { ::sigaction(SIGXFSZ, &prev_, nullptr); }

namespace {
volatile sig_atomic_t heldSignal = 0;
extern "C" void HoldSignal(int signo) { heldSignal = signo; }
}  // namespace

HoldInterrupts::HoldInterrupts() {
  heldSignal = 0;
  struct ::sigaction hold{};
  hold.sa_handler = HoldSignal;
  sigemptyset(&hold.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &hold, &prev_[i]);
}

HoldInterrupts::~HoldInterrupts() {
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &prev_[i], nullptr);
  if (heldSignal != 0) ::raise(heldSignal);
}

common::Result<void> CheckRegularOrMissing(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return common::Fail(common::CliErrorType{common::GetMessage("NOT_REGULAR_FILE_ERROR")});
}

common::Result<void> WriteWholeFile(const std::string& path, std::string_view bytes, mode_t mode) {
  if (auto r = CheckRegularOrMissing(path); !r) return r;
  if (bytes.size() > kMaxConfigFileSize) {
    return common::Fail(common::CliErrorType{common::GetMessage("FILE_OVERSIZE_ERROR")});
  }
  // Under a file-size limit the kernel would end the process in the middle
  // of the write; the write fails with EFBIG instead.
  IgnoreFileSizeSignal guard;
  return util::WriteFileAtomic(path, bytes, mode);
}

common::Result<void> MakePrivateDir(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return common::Fail(common::CliErrorType{util::HandleMakeDirError(util::LastErrno())});
  }
  // Another user's folder is not made private by giving it our mode: that
  // user could still change it back.
  if (auto r = util::CheckFolderOwner(path); !r) return r;
  if (::chmod(path.c_str(), 0700) != 0) {
    return common::Fail(common::CliErrorType{util::HandleMakeDirError(util::LastErrno())});
  }
  return {};
}

bool PathExists(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace orvex::config
