/*
 * Writes a whole buffer to a descriptor, at its current position or at a given offset, going on
 * after short writes. Both writers pass their system call to one loop, which reports a failure
 * with the count of bytes already written.
 */
#include "util/write_all.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace orvex::util {
namespace {

std::atomic<WriteSyscall> g_write{nullptr};

// The loop both writers share; `call(p, n, done)` writes n bytes from p.
template <typename Call>
std::expected<void, WriteFailure> WriteLoop(std::string_view bytes, Call call) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = call(bytes.data() + done, bytes.size() - done, done);
    if (n < 0) {
      // Nothing was written by the interrupted call, so the same range is tried again.
      if (errno == EINTR) continue;
      return std::unexpected(WriteFailure{errno, done});
    }
    // Trying again could loop forever. Error 0 marks this case for reason(), as errno says nothing
    // about it.
    if (n == 0) return std::unexpected(WriteFailure{0, done});
    done += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace

void SetWriteSyscallForTest(WriteSyscall fn) { g_write = fn; }

std::string WriteFailure::reason() const { return error != 0 ? std::strerror(error) : "write returned 0"; }

std::expected<void, WriteFailure> WriteAll(int fd, std::string_view bytes) {
  return WriteLoop(bytes, [fd](const char* p, size_t n, size_t) {
    const WriteSyscall write = g_write.load();
    return write ? write(fd, p, n) : ::write(fd, p, n);
  });
}

std::expected<void, WriteFailure> WriteAllAt(int fd, std::string_view bytes, int64_t offset) {
  return WriteLoop(bytes, [fd, offset](const char* p, size_t n, size_t done) {
    // The offset moves with the progress: if 100 of 300 bytes at 4096 are written, the next call
    // puts 200 at 4196.
    return ::pwrite(fd, p, n, static_cast<off_t>(offset + static_cast<int64_t>(done)));
  });
}

}  // namespace orvex::util
