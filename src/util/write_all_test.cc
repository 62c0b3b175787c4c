#include "util/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::util {
namespace {

// Each call of the seam is counted and takes its next step: a number of bytes to pass on
// to write(2) (capped by the request), or a negative errno to fail with;
// past the steps it writes everything.
std::vector<int> g_steps;
size_t g_calls = 0;

ssize_t Scripted(int fd, const void* buf, size_t n) {
  const size_t call = g_calls++;
  if (call >= g_steps.size()) return ::write(fd, buf, n);
  const int step = g_steps[call];
  if (step < 0) {
    errno = -step;
    return -1;
  }
  return ::write(fd, buf, std::min(n, static_cast<size_t>(step)));
}

class WriteAllTest : public ::testing::Test {
 protected:
  void TearDown() override { SetWriteSyscallForTest(nullptr); }
  testing_support::TempDir dir_;
};

TEST_F(WriteAllTest, ScriptedWrites) {
  const std::string bytes = "twelve bytes";
  struct Case {
    const char* name;
    std::vector<int> steps;
    bool ok;
    int error;
    size_t written;  // what the file holds
    size_t calls;    // calls of the seam, so a zero write is never retried
  } cases[] = {
      {"one write", {}, true, 0, 12, 1},
      {"short writes add up", {5, 1, 4}, true, 0, 12, 4},
      {"EINTR is retried", {-EINTR, 3, -EINTR}, true, 0, 12, 4},
      {"a zero write ends it", {0}, false, 0, 0, 1},
      {"a zero write after a short one", {7, 0}, false, 0, 7, 2},
      {"a full disk", {4, -ENOSPC}, false, ENOSPC, 4, 2},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ / "out";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    g_steps = c.steps;
    g_calls = 0;
    SetWriteSyscallForTest(Scripted);
    const auto r = WriteAll(fd, bytes);
    SetWriteSyscallForTest(nullptr);
    ::close(fd);
    EXPECT_EQ(r.has_value(), c.ok) << c.name;
    if (!r) {
      EXPECT_EQ(r.error().error, c.error) << c.name;
      EXPECT_EQ(r.error().written, c.written) << c.name;
    }
    EXPECT_EQ(g_calls, c.calls) << c.name;
    EXPECT_EQ(testing_support::ReadFile(path), bytes.substr(0, c.written)) << c.name;
  }
}

TEST_F(WriteAllTest, NothingToWriteMakesNoCall) {
  g_steps = {-EBADF};
  g_calls = 0;
  SetWriteSyscallForTest(Scripted);
  EXPECT_TRUE(WriteAll(-1, ""));
  EXPECT_EQ(g_calls, 0u);
}

TEST_F(WriteAllTest, FailureReasons) {
  EXPECT_EQ((WriteFailure{0, 3}).reason(), "write returned 0");
  EXPECT_EQ((WriteFailure{ENOSPC, 0}).reason(), "No space left on device");
}

TEST_F(WriteAllTest, WriteAllAtLeavesTheRestOfTheFile) {
  const std::string path = dir_ / "at";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(WriteAll(fd, "0123456789"));
  ASSERT_TRUE(WriteAllAt(fd, "abc", 2));
  ASSERT_TRUE(WriteAllAt(fd, "XY", 12));  // past the end: a hole of zeros
  const auto bad = WriteAllAt(-1, "x", 0);
  ::close(fd);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().error, EBADF);
  EXPECT_EQ(testing_support::ReadFile(path), std::string("01abc56789\0\0XY", 14));
}

}  // namespace
}  // namespace orvex::util
