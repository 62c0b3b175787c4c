#include "util/zip_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::util {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ZipWriterTest, FileShorterThanItsSizeStopsTheCopy) {
  TempDir dir;
  const int out = ::open((dir / "out.zip").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
  auto zip = ZipWriter::Open(out);
  ASSERT_TRUE(zip) << zip.error().Error();
  WriteFile(dir / "short", "abc");
  const int fd = ::open((dir / "short").c_str(), O_RDONLY);
  auto added = (*zip)->Add("short", fd, 10, 0, 0640);
  ::close(fd);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().Error(), "read of short stopped early");
  ::close(out);
}

TEST(ZipWriterTest, UnwritableTargetFailsAtTheLatestOnClose) {
  TempDir dir;
  WriteFile(dir / "in", std::string(1 << 20, 'y'));
  WriteFile(dir / "ro.zip", "");
  const int out = ::open((dir / "ro.zip").c_str(), O_RDONLY);
  auto zip = ZipWriter::Open(out);
  ASSERT_TRUE(zip);
  const int fd = ::open((dir / "in").c_str(), O_RDONLY);
  const bool added = bool((*zip)->Add("in", fd, 1 << 20, 0, 0640));
  const bool closed = bool((*zip)->Close());
  ::close(fd);
  ::close(out);
  EXPECT_FALSE(added && closed);
}

}  // namespace
}  // namespace orvex::util
