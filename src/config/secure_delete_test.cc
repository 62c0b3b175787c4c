/*
 * Runs overwrite passes on files in a temporary directory and compares what is left in them.
 * Failing writes are simulated by swapping the write call through SetWriteSyscallForTest, so no
 * broken disk is needed.
 */
#include "config/secure_delete.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "util/write_all.h"

namespace orvex::config {
namespace {

class SecureDeleteTest : public ::testing::Test {
 protected:
  // The replaced write call outlives the fixture. Resetting it here also covers a test that leaves
  // early at a failed ASSERT.
  void TearDown() override { util::SetWriteSyscallForTest(nullptr); }
  testing_support::TempDir dir_;
};

TEST_F(SecureDeleteTest, APassOverwritesTheOldLengthInPlace) {
  const std::string path = dir_ / "config.json";
  // 2500 bytes is no multiple of 1024, so both the full blocks and the shorter tail are exercised.
  testing_support::WriteFile(path, std::string(2500, 'x'));
  fixedContentWriter ones("1");
  writeContentToFile(ones, path);
  EXPECT_EQ(testing_support::ReadFile(path), std::string(2500, '1'));
}

// A write that takes nothing, or fails, ends the pass instead of spinning on it.
TEST_F(SecureDeleteTest, AWriteThatTakesNothingEndsThePass) {
  const std::string path = dir_ / "config.json";
  // The plus turns each lambda into a plain function pointer; without it the two have different
  // types and cannot share one list.
  for (util::WriteSyscall seam : {+[](int, const void*, size_t) -> ssize_t { return 0; },
                                  +[](int, const void*, size_t) -> ssize_t {
                                    errno = EIO;
                                    return -1;
                                  }}) {
    testing_support::WriteFile(path, std::string(3000, 'x'));
    util::SetWriteSyscallForTest(seam);
    fixedContentWriter zeros("0");
    // The writer is called directly first, as its error is visible here, whereas
    // writeContentToFile returns nothing.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(zeros.writeContent(fd, 10));
    ::close(fd);
    writeContentToFile(zeros, path);
    util::SetWriteSyscallForTest(nullptr);
    EXPECT_EQ(testing_support::ReadFile(path), "");  // truncated on opening, nothing written
  }
}

}  // namespace
}  // namespace orvex::config
