/*
 * Runs downloadFolderObject on paths in a temporary folder and checks which succeed, what is on
 * disk afterwards and the exact refusal message.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/test_support.h"

#include "storagetool/transfer/downloads.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

TEST(DownloadFolderObject, MakesTheFolderOrRefusesAFileInItsPlace) {
  testing_support::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "there");
  std::ofstream(root / "file") << "x";
  struct Case {
    const char* path;
    // "new/deep" needs two levels made at once. "file/below" fails differently from "file": stat
    // cannot look below a plain file, so the error comes from MkdirAll.
    bool ok;
  } cases[] = {{"there", true}, {"new/deep", true}, {"file", false}, {"file/below", false}};
  for (const Case& c : cases) {
    std::string path = (root / c.path).string();
    auto made = downloadFolderObject(path, nullptr);
    EXPECT_EQ(bool(made), c.ok) << c.path;
    if (c.ok) {
      EXPECT_TRUE(fs::is_directory(path)) << c.path;
    }
  }
  auto refused = downloadFolderObject((root / "file").string(), nullptr);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Cannot create the folder [" + (root / "file").string() + "] due to a same file exits");
  // The refusal must leave the file itself in place.
  EXPECT_TRUE(fs::is_regular_file(root / "file"));
}

}  // namespace
}  // namespace orvex::storagetool::transfer
