#include "storagetool/framework/line_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "util/write_all.h"

namespace orvex::storagetool::framework {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

TEST(LineWriterTest, ExtensionAndBatches) {
  TempDir dir;
  auto w = LineWriter::Open("  " + (dir / "a.log") + " ", ".txt", {});
  ASSERT_TRUE(w);
  EXPECT_EQ((*w)->FullPath(), dir / "a.log.txt");
  for (int i = 0; i < 51; ++i) (*w)->Write("line " + std::to_string(i));
  (*w)->Close();
  (*w)->Write("after close");
  (*w)->Close();
  const std::string text = ReadFile(dir / "a.log.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 51);
  EXPECT_TRUE(text.starts_with("line 0\nline 1\n"));
  EXPECT_EQ(text.find("after close"), std::string::npos);
}

// A link at the log's name is refused and what it points at stays as it
// was; a link on the way to the folder is followed.
TEST(LineWriterTest, ALinkAtTheFileIsRefusedALinkedFolderIsFollowed) {
  TempDir dir;
  testing_support::WriteFile(dir / "victim", "keep\n");
  ASSERT_EQ(::mkdir((dir / "logs").c_str(), 0750), 0);
  ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "logs/tool.log").c_str()), 0);
  auto refused = LineWriter::Open(dir / "logs/tool.log", ".log", {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Error(), "refusing to follow the symbolic link " + (dir / "logs/tool.log"));
  EXPECT_EQ(ReadFile(dir / "victim"), "keep\n");

  ASSERT_EQ(::symlink((dir / "logs").c_str(), (dir / "via").c_str()), 0);
  auto w = LineWriter::Open(dir / "via/other.log", ".log", {});
  ASSERT_TRUE(w);
  (*w)->Write("through the folder link");
  (*w)->Close();
  EXPECT_EQ(ReadFile(dir / "logs/other.log"), "through the folder link\n");
}

TEST(LineWriterTest, RotationWrapsAroundTheBackups) {
  TempDir dir;
  LineWriterOptions options;
  options.maxLogSize = 10;
  options.backups = 2;
  options.cacheCount = 1;
  auto w = LineWriter::Open(dir / "tool.log", ".log", options);
  ASSERT_TRUE(w);
  for (const char* line : {"first-batch", "second-batch", "third-batch", "fourth-batch"}) (*w)->Write(line);
  (*w)->Close();
  EXPECT_EQ(ReadFile(dir / "tool.log"), "fourth-batch\n");
  // The third rotation reused number 1.
  EXPECT_EQ(ReadFile(dir / "tool.log.1"), "third-batch\n");
  EXPECT_EQ(ReadFile(dir / "tool.log.2"), "second-batch\n");
  EXPECT_EQ(testing_support::ModeOf(dir / "tool.log.2"), 0400u);
}

TEST(LineWriterTest, ToolLogNumberingContinuesAfterTheNewestBackup) {
  TempDir dir;
  testing_support::WriteFile(dir / "t.log", std::string(20, 'x'));
  testing_support::WriteFile(dir / "t.log.1", "old");
  testing_support::WriteFile(dir / "t.log.2", "newer");
  LineWriterOptions options;
  options.maxLogSize = 10;
  options.continueNumbering = true;
  auto w = LineWriter::Open(dir / "t", ".log", options);
  ASSERT_TRUE(w);
  (*w)->Write("x");
  (*w)->Close();
  EXPECT_EQ(ReadFile(dir / "t.log.3"), std::string(20, 'x'));
}

TEST(LineWriterTest, Faults) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "d.log").c_str(), 0700), 0);
  EXPECT_EQ(LineWriter::Open(dir / "d.log", ".log", {}).error().Error(), "logFullPath:[" + (dir / "d.log") + "] is a directory");
  EXPECT_EQ(LineWriter::Open("  ", ".log", {}).error().Error(), "The logFullPath [  ] is not valid");
}

TEST(LineWriterTest, KeepsTheFirstBatchThatCouldNotBeWritten) {
  TempDir dir;
  LineWriterOptions options;
  options.cacheCount = 1;
  auto w = LineWriter::Open(dir / "r.txt", ".txt", options);
  ASSERT_TRUE(w);
  (*w)->Write("kept");
  (*w)->Close();
  EXPECT_FALSE((*w)->Failure());
  static int calls = 0;
  calls = 0;
  // A full disk after the first line: the second and later are lost.
  util::SetWriteSyscallForTest([](int fd, const void* buf, size_t n) -> ssize_t {
    if (++calls == 1) return ::write(fd, buf, n);
    errno = calls == 2 ? ENOSPC : EIO;
    return -1;
  });
  auto full = LineWriter::Open(dir / "r.txt", ".txt", options);
  ASSERT_TRUE(full);
  for (const char* line : {"one", "two", "three"}) (*full)->Write(line);
  (*full)->Close();
  util::SetWriteSyscallForTest(nullptr);
  ASSERT_TRUE((*full)->Failure());
  EXPECT_EQ((*full)->Failure()->Error(), "write " + (dir / "r.txt") + ": No space left on device");
  EXPECT_EQ(ReadFile(dir / "r.txt"), "kept\none\n");
}

}  // namespace
}  // namespace orvex::storagetool::framework
