#include "storagetool/assist/paths.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/exit_codes.h"

namespace orvex::storagetool::assist {
namespace {

TEST(PathsTest, PathListNested) {
  EXPECT_TRUE(PathListNested({"/a", "/ab"}));
  EXPECT_EQ(PathListNested({"/a", "/a/b"}).error().Error(), "The path [/a/b] is nested with path [/a]");
  EXPECT_EQ(PathListNested({"/a/b", "/a"}).error().Error(), "The path [/a/b] is nested with path [/a]");
  EXPECT_FALSE(PathListNested({"/x", "/x"}));
}

TEST(PathsTest, DigestsAndLines) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "f", "123456789");
  EXPECT_EQ(*Crc64File(dir / "f"), 0x995DC9BBDF1939FAULL);  // the CRC-64/XZ check value
  EXPECT_EQ(testing_support::Hex(*Md5File(dir / "f")), "25f9e794323b453885f5181f1b624d0b");
  EXPECT_FALSE(Md5File(dir / "missing"));
  testing_support::WriteFile(dir / "lines", "  a \n\n \t\nb\n");
  EXPECT_EQ(*ReadContentLineByFileUrl(dir / "lines"), (std::vector<std::string>{"a", "b"}));
}

TEST(PathsTest, EnsureDirectoryRefusesAFile) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "file", "x");
  EXPECT_EQ(EnsureDirectory(dir / "file").error().Error(), "path [" + (dir / "file") + "] is not a directory");
  EXPECT_TRUE(EnsureDirectory(dir / "a/b/c"));
  EXPECT_TRUE(EnsureDirectory(dir / "a/b/c"));
}

TEST(ExitCodesTest, ByExactText) {
  struct {
    std::optional<std::string> error;
    int code;
  } cases[] = {
      {std::nullopt, 0},          {"FileNotFoundError", 1},     {"TaskNotFoundError", 2},
      {"InvalidArgsError", 3},    {"CheckBucketStatusError", 4}, {"InitializingError", 5},
      {"ExecutedError", 6},       {"UnsupportedError", 7},      {"UncompeletedError", 8},
      {"InterruptedError", 9},    {"UncompletedError", -1},     {"ExecutedError: wrapped", -1},
      {"UnexpectedError", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ExitCodeOf(c.error), c.code) << c.error.value_or("none");
}

}  // namespace
}  // namespace orvex::storagetool::assist
