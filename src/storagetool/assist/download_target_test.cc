/*
 * Checks the folder decision against real files, folders and symbolic links in a temporary
 * directory. One table holds the accepted targets, and a second loop holds the refused ones, where
 * a file stands under a name typed as a folder.
 */
#include "storagetool/assist/download_target.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/test_support.h"

namespace orvex::storagetool::assist {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(DownloadTargetIsFolder, TheTypedEndingNamesAFolderOnlyWhereNoFileStands) {
  TempDir dir;
  WriteFile(dir / "file", "keep");
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((dir / "folder").c_str(), (dir / "to-folder").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "file").c_str(), (dir / "to-file").c_str()), 0);
  struct Case {
    // The name is what exists on disk and the ending is only typed; followLinks is the argument
    // and folder the expected answer.
    std::string name;
    std::string ending;
    bool followLinks;
    bool folder;
  } cases[] = {
      {"missing", "", false, false},
      {"missing", "/", false, true},
      {"missing", "\\", false, true},
      {"folder", "", false, true},
      {"folder", "/", true, true},
      {"file", "", true, false},
      {"to-folder", "", true, true},
      {"to-folder", "", false, false},  // the link itself is the target
      {"to-folder", "/", false, true},  // "name/" reaches through it
  };
  for (const auto& c : cases) {
    const std::string typed = c.name + c.ending;
    // The absolute path is passed without the ending, so only the typed text can ask for a folder.
    auto got = DownloadTargetIsFolder(typed, dir / c.name, c.followLinks);
    ASSERT_TRUE(got) << typed;
    EXPECT_EQ(*got, c.folder) << typed << " follow=" << c.followLinks;
  }
  for (const std::string typed : {"file/", "to-file/"}) {
    // With the ending typed, links are followed either way, so both settings must refuse
    // "to-file/".
    for (const bool follow : {false, true}) {
      const std::string name = typed.substr(0, typed.size() - 1);
      auto got = DownloadTargetIsFolder(typed, dir / name, follow);
      ASSERT_FALSE(got) << typed;
      EXPECT_EQ(got.error().errMessage,
                "Cannot download to the folder [" + (dir / name) + "] due to a file with the same name exits");
    }
  }
  // The refusals must leave the file's contents untouched.
  EXPECT_EQ(ReadFile(dir / "file"), "keep");
}

}  // namespace
}  // namespace orvex::storagetool::assist
