/*
 * Checks the path helpers for their results and exact error texts: nesting, path cleaning,
 * digests, line reading and folder creation. The cases that need files write them inside a TempDir
 * of their own.
 */
#include "storagetool/assist/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_support.h"

namespace orvex::storagetool::assist {
namespace {

TEST(PathsTest, PathListNested) {
  // "/ab" begins with the text "/a" but is no child of it, so a plain prefix comparison would fail
  // here.
  EXPECT_TRUE(PathListNested({"/a", "/ab"}));
  EXPECT_EQ(PathListNested({"/a", "/a/b"}).error().Error(), "The path [/a/b] is nested with path [/a]");
  // The outer path comes second here, yet the message still names the inner one first.
  EXPECT_EQ(PathListNested({"/a/b", "/a"}).error().Error(), "The path [/a/b] is nested with path [/a]");
  EXPECT_FALSE(PathListNested({"/x", "/x"}));
}

TEST(PathsTest, NormalizeFilePathCleansWhatNeedsIt) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"/", "/"},           {"/a/b c/d.txt", "/a/b c/d.txt"}, {"/a/.../b", "/a/.../b"}, {"/a/b/", "/a/b"},
      {"//a//b", "/a/b"},   {"/a/./b", "/a/b"},               {"/a/b/.", "/a/b"},       {"/a/../b", "/b"},
      {"/a/b/..", "/a"},    {"/..", "/"},                     {"/a/.b/..c", "/a/.b/..c"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeFilePath(c.in), c.want) << c.in;
  // A relative path resolves against the working directory, so this expected value is built at run
  // time.
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(NormalizeFilePath("x/./y/"), cwd + "/x/y");
}

TEST(PathsTest, DigestsAndLines) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "f", "123456789");
  EXPECT_EQ(*Crc64File(dir / "f"), 0x995DC9BBDF1939FAULL);  // the CRC-64/XZ check value
  EXPECT_EQ(testing_support::Hex(*Md5File(dir / "f")), "25f9e794323b453885f5181f1b624d0b");
  EXPECT_FALSE(Md5File(dir / "missing"));
  // The blank line and the line of a space and a tab both trim to nothing and are dropped.
  testing_support::WriteFile(dir / "lines", "  a \n\n \t\nb\n");
  EXPECT_EQ(*ReadContentLineByFileUrl(dir / "lines"), (std::vector<std::string>{"a", "b"}));
}

TEST(PathsTest, EnsureDirectoryRefusesAFile) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "file", "x");
  EXPECT_EQ(EnsureDirectory(dir / "file").error().Error(), "path [" + (dir / "file") + "] is not a directory");
  EXPECT_TRUE(EnsureDirectory(dir / "a/b/c"));
  // The second call finds the folder in place and must succeed as well.
  EXPECT_TRUE(EnsureDirectory(dir / "a/b/c"));
}

}  // namespace
}  // namespace orvex::storagetool::assist
