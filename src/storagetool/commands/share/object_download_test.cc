/*
 * Checks how singleTargetPath turns a typed path and an object's key into the local path of a
 * single download, using a temporary folder that exists on disk. One table drives all cases, with
 * or without a callback that supplies the file name.
 */
#include "storagetool/commands/share/object_download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/test_support.h"

namespace orvex::storagetool::commands::share {
namespace {

TEST(ObjectDownloadTest, SingleTargetsNeverNameTheFolderOrItsParent) {
  testing_support::TempDir dir;
  const std::string& folder = dir.path();
  const std::function<std::string()> named = [] { return std::string("picked"); };
  // A last segment such as ".." is replaced by a supplied name, while a key ending in "/" yields
  // the folder itself.
  const struct {
    std::string typed, absolute, key;
    bool withName;
    std::string want;  // empty: a random name inside the folder
  } cases[] = {
      {folder, folder, "a/b.txt", true, folder + "/b.txt"},
      {folder, folder, "", true, folder + "/picked"},
      {folder, folder, "a/..", true, folder + "/picked"},
      {folder, folder, "a/.", false, ""},
      {folder, folder, "dir/", false, folder},
      {folder + "/file.txt", folder + "/file.txt", "a/b.txt", true, folder + "/file.txt"},
      {folder + "/new/", folder + "/new", "a/b.txt", true, folder + "/new/b.txt"},
  };
  for (const auto& c : cases) {
    auto resolved = singleTargetPath(c.typed, c.absolute, c.key, c.withName ? named : std::function<std::string()>());
    ASSERT_TRUE(resolved) << c.typed;
    const std::string& got = *resolved;
    if (c.want.empty()) {
      EXPECT_EQ(std::filesystem::path(got).parent_path().string(), folder) << c.key;
      // A random name differs between runs, so only its parent folder and its length are compared.
      EXPECT_EQ(std::filesystem::path(got).filename().string().size(), 36u) << c.key << ": " << got;
    } else {
      EXPECT_EQ(got, c.want) << c.key;
    }
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
