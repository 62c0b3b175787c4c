/*
 * Drives ZipWriter against real temporary files and checks how it fails: a source that ends early,
 * a target that cannot be written, and writes that fail during an entry, on Close or before the
 * writer is dropped. Write failures are forced through the seam of WriteAll, by a read-only
 * descriptor or by /dev/full. The seam is global to the process, so each test that sets it must
 * set it back to nullptr.
 */
#include "util/zip_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "util/write_all.h"

namespace orvex::util {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Ten bytes are promised and three exist: the first read brings 3, the next asks for the remaining
// 7 and gets 0, which ends the copy with an error.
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

// The descriptor is open for reading only, so each write to it fails. A megabyte of one letter
// deflates to very little, which may sit in the library's buffer until Close; hence the test only
// demands that Add and Close do not both succeed.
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

ssize_t DiskFull(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
// Unlike DiskFull this sets no errno: WriteAll ends with error 0, and the writer must treat that
// as a failure all the same.
ssize_t TakesNothing(int, const void*, size_t) { return 0; }

// Bytes that do not compress, so their entry is written out while it is added.
std::string Incompressible(size_t n) {
  std::string out(n, '\0');
  uint32_t x = 12345;
  for (char& c : out) {
    // A linear congruential step that wraps at 32 bits. The fixed seed gives the same bytes on
    // each run, and the top byte is taken because the low bits of such a generator repeat after
    // short periods.
    x = x * 1103515245u + 12345u;
    c = char(x >> 24);
  }
  return out;
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  // A missing file gives -1, so it cannot be mistaken for an empty one.
  return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// A failed write ends the zip: every later call names it and nothing more
// reaches the file; whatever the library held for the open entry is freed
// (the sanitizer build reports it otherwise).
TEST(ZipWriterTest, AFailedWriteFailsEveryLaterCall) {
  TempDir dir;
  WriteFile(dir / "in", Incompressible(1 << 20));
  const std::string file = dir / "out.zip";
  struct {
    const char* name;
    WriteSyscall seam;
    std::string target;
  } cases[] = {
      {"disk full", DiskFull, file},
      {"a write that takes nothing", TakesNothing, file},
      {"a device that is always full", nullptr, "/dev/full"},
  };
  for (const auto& c : cases) {
    const int out = ::open(c.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
    ASSERT_GE(out, 0) << c.name;
    auto zip = ZipWriter::Open(out);
    ASSERT_TRUE(zip) << c.name << ": " << zip.error().Error();
    // Set only after Open succeeded, so the failure falls into the calls under test. The null seam
    // of the last case keeps the real write, which /dev/full refuses.
    SetWriteSyscallForTest(c.seam);
    const int fd = ::open((dir / "in").c_str(), O_RDONLY);
    auto added = (*zip)->Add("in", fd, 1 << 20, 0, 0640);
    ::close(fd);
    // Add has already failed; this and Close must repeat the same error instead of going on with
    // the archive.
    auto folder = (*zip)->AddFolder("logs", 0, 0750);
    auto closed = (*zip)->Close();
    SetWriteSyscallForTest(nullptr);
    ::close(out);
    ASSERT_FALSE(added) << c.name;
    EXPECT_EQ(added.error().Error(), "Write error") << c.name;
    ASSERT_FALSE(folder) << c.name;
    EXPECT_EQ(folder.error().Error(), "Write error") << c.name;
    ASSERT_FALSE(closed) << c.name;
    EXPECT_EQ(closed.error().Error(), "Write error") << c.name;
    // The size is checked only for the regular file, which O_TRUNC empties again for each case.
    if (c.target == file) {
      EXPECT_EQ(FileSize(file), 0) << c.name;
    }
  }
}

// An entry small enough to wait in the library's buffer fails on Close; a
// writer dropped with its entry still open frees it too.
TEST(ZipWriterTest, AFailedWriteAtCloseOrAfterAnUnfinishedEntry) {
  TempDir dir;
  WriteFile(dir / "small", "abc");
  WriteFile(dir / "big", Incompressible(1 << 20));
  {
    const int out = ::open((dir / "a.zip").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
    auto zip = ZipWriter::Open(out);
    ASSERT_TRUE(zip);
    const int fd = ::open((dir / "small").c_str(), O_RDONLY);
    ASSERT_TRUE((*zip)->Add("small", fd, 3, 0, 0640));
    ::close(fd);
    // Three bytes were accepted by Add without a write error, so the failure can only come from
    // what Close flushes.
    SetWriteSyscallForTest(DiskFull);
    auto closed = (*zip)->Close();
    SetWriteSyscallForTest(nullptr);
    ::close(out);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().Error(), "Write error");
  }
  {
    const int out = ::open((dir / "b.zip").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
    auto zip = ZipWriter::Open(out);
    ASSERT_TRUE(zip);
    const int fd = ::open((dir / "big").c_str(), O_RDONLY);
    SetWriteSyscallForTest(DiskFull);
    auto added = (*zip)->Add("big", fd, 1 << 20, 0, 0640);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().Error(), "Write error");
    ::close(fd);
    // Destroys the writer without Close, with the seam still in place, so the destructor has to
    // free the half-written entry.
    zip->reset();
    SetWriteSyscallForTest(nullptr);
    ::close(out);
  }
}

}  // namespace
}  // namespace orvex::util
