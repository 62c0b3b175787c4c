/*
 * Checks the command search against two small folders of scripts that PATH points at while a test
 * runs. Both folders hold the same names in different states, so the path returned tells which
 * candidate was passed over. PATH belongs to the whole process, so SetUp saves it and TearDown
 * puts it back.
 */
#include "storagetool/assist/os_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::storagetool::assist {
namespace {

namespace fs = std::filesystem;

// Two PATH folders: a/tool and b/tool are programs, a/plain is not
// executable (b/plain is), a/folder is a folder (b/folder a program).
class LookPathTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path();
    for (const char* name : {"a/tool", "b/tool", "a/plain", "b/plain", "b/folder"}) {
      fs::create_directories((root_ / name).parent_path());
      std::ofstream(root_ / name) << "#!/bin/sh\n";
      // A file made by ofstream has no execute bits, so each one needs them set before it counts
      // as a program.
      fs::permissions(root_ / name, fs::perms(0755));
    }
    fs::permissions(root_ / "a/plain", fs::perms(0644));
    fs::create_directories(root_ / "a/folder");
    const char* old = std::getenv("PATH");
    // An unset PATH is kept as empty text and comes back set but empty.
    oldPath_ = old ? old : "";
    ::setenv("PATH", (In("a") + ":" + In("b")).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }
  std::string In(const std::string& name) const { return (root_ / name).string(); }

  testing_support::TempDir dir_;
  fs::path root_;
  std::string oldPath_;
};

TEST_F(LookPathTest, FindsTheFirstExecutableFileOnThePath) {
  // "tool" shows that a wins over b; "plain" and "folder" show that a matching name that cannot be
  // run does not end the search.
  const struct {
    std::string name, found;
  } cases[] = {
      {"tool", In("a/tool")},
      {"plain", In("b/plain")},
      {"folder", In("b/folder")},
      {In("a/tool"), In("a/tool")},
  };
  for (const auto& c : cases) {
    auto found = LookPath(c.name);
    ASSERT_TRUE(found) << c.name << ": " << found.error().Error();
    EXPECT_EQ(*found, c.found) << c.name;
  }
}

TEST_F(LookPathTest, RefusesWhatIsNoProgram) {
  // Names without a slash get the general text, whatever was wrong in the single folders; names
  // with one get the system's own reason.
  const struct {
    std::string name, error;
  } cases[] = {
      {"nosuch", "nosuch: executable file not found in $PATH"},
      {"", ": executable file not found in $PATH"},
      {In("a/plain"), "exec " + In("a/plain") + ": Permission denied"},
      {In("a/folder"), "exec " + In("a/folder") + ": Is a directory"},
      {In("a/nosuch"), "exec " + In("a/nosuch") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    auto found = LookPath(c.name);
    ASSERT_FALSE(found) << c.name;
    EXPECT_EQ(found.error().Error(), c.error) << c.name;
  }
}

TEST_F(LookPathTest, GetOsPathFallsBackToTheNameItself) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetOsPath("tool").value_or(""), In("a/tool"));
  EXPECT_EQ(GetOsPath(In("a/plain")).value_or(""), In("a/plain")) << "exists, though not a program";
  // The fallback looks in the working folder, so no "nosuch" may exist there.
  const auto missing = GetOsPath("nosuch");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Error(), "fail to get abs path, err: lstat nosuch: No such file or directory");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing printed on the way";
}

}  // namespace
}  // namespace orvex::storagetool::assist
