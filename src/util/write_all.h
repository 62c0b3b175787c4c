// Writing a whole buffer to a file descriptor, through one test seam.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace orvex::util {

// Test seam: the write(2) of WriteAll, and so of every writer built on it,
// so a test can force a full disk, EINTR or short writes (nullptr restores
// the system call). Safe to set while other threads write.
using WriteSyscall = ssize_t (*)(int fd, const void* buf, size_t n);
void SetWriteSyscallForTest(WriteSyscall fn);

// Why a write ended early.
struct WriteFailure {
  int error = 0;       // errno of the failing call; 0 when a call took no byte
  size_t written = 0;  // bytes that reached the file before it

  // The system's text of `error`, or "write returned 0" when there is none.
  std::string reason() const;
};

// Writes all of `bytes` to `fd`: short writes are continued and EINTR is
// retried. A call that takes no byte ends the write with error 0 rather
// than being retried, since it would take none the next time either.
std::expected<void, WriteFailure> WriteAll(int fd, std::string_view bytes);

// WriteAll at `offset` through pwrite(2) (not through the seam); the file
// offset does not move.
std::expected<void, WriteFailure> WriteAllAt(int fd, std::string_view bytes, int64_t offset);

}  // namespace orvex::util
