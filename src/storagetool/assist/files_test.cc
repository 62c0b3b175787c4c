/*
 * Runs the file operations on real files, each test in a temporary folder of its own, and checks
 * results as well as exact error texts. The inputs are built so that one wrong step shows: links
 * that loop, a buffer that does not divide the file, lines that must be skipped. Steps within a
 * test build on one another, so their order matters.
 */
#include "storagetool/assist/files.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::storagetool::assist {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ToolFilesTest, RealPathFollowsLinksAndStopsLoops) {
  TempDir dir;
  WriteFile(dir / "target", "x");
  ASSERT_EQ(::symlink("target", (dir / "l1").c_str()), 0);
  // l2 holds an absolute target and l1 a relative one, so the chain needs both ways of resolving;
  // "target" must be looked for beside l1, not in the working folder.
  ASSERT_EQ(::symlink((dir / "l1").c_str(), (dir / "l2").c_str()), 0);
  auto real = GetRealPath(dir / "l2");
  ASSERT_TRUE(real);
  EXPECT_EQ(real->path, dir / "target");
  EXPECT_TRUE(S_ISREG(real->info.st_mode));
  // A link to itself and a pair pointing at each other: both must end in an error instead of a
  // walk without end.
  ASSERT_EQ(::symlink("self", (dir / "self").c_str()), 0);
  ASSERT_EQ(::symlink("pong", (dir / "ping").c_str()), 0);
  ASSERT_EQ(::symlink("ping", (dir / "pong").c_str()), 0);
  EXPECT_EQ(GetRealPath(dir / "self").error().Error(), "No such file or directory");
  EXPECT_EQ(GetRealPath(dir / "ping").error().Error(), "No such file or directory");
}

TEST(ToolFilesTest, CopyAndRename) {
  TempDir dir;
  WriteFile(dir / "src", std::string(10000, 'a'));
  // 10000 bytes are 1428 pieces of 7 and a rest of 4, so the last, short piece must be copied too.
  ASSERT_TRUE(CopyFile(dir / "src", dir / "a/b/copy", true, 7, true));
  EXPECT_EQ(ReadFile(dir / "a/b/copy"), std::string(10000, 'a'));
  EXPECT_EQ(testing_support::ModeOf(dir / "a/b/copy"), 0640u);
  EXPECT_EQ(CopyFile(dir.path(), dir / "x", true, 0, false).error().Error(), "oldpath:" + dir.path() + " is a dir");
  EXPECT_EQ(CopyFile(dir / "src", dir / "a", true, 0, false).error().Error(), "newpath:" + (dir / "a") + " is a dir");
  WriteFile(dir / "old", "old");
  ASSERT_TRUE(RenameFile(dir / "src", dir / "old", true, 0, false));
  EXPECT_EQ(ReadFile(dir / "old").size(), 10000u);
  EXPECT_FALSE(std::filesystem::exists(dir / "src"));
}

TEST(ToolFilesTest, QuickCreateAndSearches) {
  TempDir dir;
  ASSERT_TRUE(QuickCreateFile(dir / "sparse", 1 << 20));
  EXPECT_EQ(std::filesystem::file_size(dir / "sparse"), 1u << 20);
  ASSERT_TRUE(QuickCreateFile(dir / "empty", 0));
  EXPECT_EQ(std::filesystem::file_size(dir / "empty"), 0u);
  EXPECT_GT(*GetAvailableDiskSpace(dir.path()), 0);

  std::filesystem::create_directories(dir / "t/sub");
  WriteFile(dir / "t/a.log", "");
  WriteFile(dir / "t/sub/b.log", "");
  WriteFile(dir / "t/sub/c.txt", "");
  auto found = FindFilesV2(dir / "t", re2::RE2("\\.log$"));
  ASSERT_TRUE(found);
  // The finder promises no order, unlike FindDirsToDelete below, whose result is compared
  // unsorted.
  std::sort(found->begin(), found->end());
  EXPECT_EQ(*found, (std::vector<std::string>{dir / "t/a.log", dir / "t/sub/b.log"}));
  EXPECT_EQ(*FindDirsToDelete(dir / "t"), (std::vector<std::string>{dir / "t", dir / "t/sub"}));

  WriteFile(dir / "report", "  x,1  \n\nskip\ny,2\nz,3\n");
  std::vector<std::string> keys;
  std::atomic<int32_t> stop{0};
  ASSERT_TRUE(FindMatches(dir / "report", re2::RE2("^(\\w),(\\d)$"),
                          [&](const std::vector<std::string>& m) {
                            keys.push_back(m[1]);
                            // Raised inside the callback for y, so the line z,3 must not be handed
                            // over although it matches.
                            if (m[2] == "2") stop = 1;
                          },
                          stop));
  EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace orvex::storagetool::assist
