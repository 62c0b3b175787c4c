/*
 * Writes three passes of filler over a configuration file and then removes it. safeDeleteFile
 * hands one contentWriter after another to writeContentToFile, which decides how many bytes are
 * needed while the writer decides what they are. A pass that cannot go on simply returns, so the
 * later passes and the removal still run.
 */
#include "config/secure_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>

#include <cerrno>

#include "common/console.h"
#include "config/config_lock.h"
#include "util/files.h"
#include "util/paths.h"

namespace orvex::config {

common::Result<void> fixedContentWriter::writeContent(int fd, std::size_t n) {
  std::string block;
  block.reserve(n * content_.size());
  for (std::size_t i = 0; i < n; ++i) block += content_;
  return util::WriteAllOrFail(fd, block);
}

common::Result<void> randomContentWriter::writeContent(int fd, std::size_t n) {
  // RAND_bytes takes an int length; writeContentToFile asks for at most 1024 bytes at a time,
  // which fits. Zero bytes skip the random source.
  std::string block(n, '\0');
  if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(block.data()), static_cast<int>(n)) != 1) {
    return common::Fail(common::CliErrorType{"random source failed"});
  }
  return util::WriteAllOrFail(fd, block);
}

void writeContentToFile(contentWriter& writer, const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // Only a regular file is overwritten: O_NONBLOCK keeps a pipe that took its
  // place meanwhile from holding the run up, and the check below skips it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return;
  }
  // The length was read by fstat before ftruncate set it to zero. For 2500 bytes the loop writes
  // two blocks, 2048 bytes, and the tail writes 452.
  const auto size = static_cast<std::size_t>(st.st_size);
  if (::lseek(fd, 0, SEEK_SET) < 0) {
    ::close(fd);
    return;
  }
  const std::size_t blocks = size / 1024;
  for (std::size_t i = 0; i < blocks; ++i) {
    if (!writer.writeContent(fd, 1024)) {
      ::close(fd);
      return;
    }
  }
  if (size % 1024 != 0) (void)writer.writeContent(fd, size % 1024);
  // The passes must reach the disk before the next one overwrites them.
  ::fsync(fd);
  ::close(fd);
}

void safeDeleteFile(const std::string& path) {
  fixedContentWriter zeros("0");
  fixedContentWriter ones("1");
  randomContentWriter random;
  writeContentToFile(zeros, path);
  writeContentToFile(ones, path);
  writeContentToFile(random, path);
  util::RemovePath({path});
}

void removeConfigFiles() {
  auto lock = ConfigLock::Acquire();
  // Failing to get the lock is only traced, and the deletion goes ahead without it.
  if (!lock) common::CLIDebug(lock.error().errMessage);
  safeDeleteFile(util::ConfigFilePath);
  util::RemovePath({util::CipherFilePath, util::RootDirPath});
}

}  // namespace orvex::config
