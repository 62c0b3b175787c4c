/*
 * Checks the planning of deletes without a server. The fixture tests build real folders in a
 * temporary directory, because the prerequisites and the entry count read the file system. The key
 * tests feed literal sets to the functions that complete, compare and order keys, and compare
 * whole results, so an extra key fails them as a missing one does.
 */
#include "storagetool/commands/transfers/delete_plan.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::storagetool::commands::transfers {

namespace {

namespace fs = std::filesystem;

class DeletePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_.path();
  }
  // Creates the missing parents too, so one call can add several entries to a later count.
  void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  testing_support::TempDir tmp_;
  fs::path root_;
};

TEST_F(DeletePlanTest, PrerequisitesRefuseBeforeAnythingMoves) {
  touch(root_ / "full" / "a.txt");
  fs::create_directories(root_ / "empty");
  const std::string full = (root_ / "full").string(), empty = (root_ / "empty").string();
  // Each refused row breaks a single rule. The sync row without update and recursive passes
  // because those two are asked only of cp, and the last row passes because its source is a file,
  // which the folder checks skip.
  const struct {
    const char* command;
    TransferMode mode;
    bool update, recursive, del;
    std::string source;
    bool ok;
  } cases[] = {
      {"sync", TransferMode::Upload, true, true, false, empty, true},  // off: nothing checked
      {"sync", TransferMode::Download, true, true, true, full, false},
      {"sync", TransferMode::Copy, true, true, true, full, false},
      {"cp", TransferMode::Upload, false, true, true, full, false},
      {"cp", TransferMode::Upload, true, false, true, full, false},
      {"cp", TransferMode::Upload, true, true, true, full, true},
      {"sync", TransferMode::Upload, false, false, true, full, true},
      {"sync", TransferMode::Upload, true, true, true, empty, false},
      {"sync", TransferMode::Upload, true, true, true, (root_ / "full" / "a.txt").string(), true},
  };
  for (const auto& c : cases) {
    // Only cp must have its switches typed, so the command name alone decides this argument.
    auto got = checkDeletePrerequisites(std::string_view(c.command) == "cp", c.mode, c.update, c.recursive, c.del, c.source);
    EXPECT_EQ(got.has_value(), c.ok) << c.command << " " << c.source;
    if (!c.ok) {
      EXPECT_EQ(got.error().kind, common::ErrKind::InvalidArgs);
    }
  }
}

TEST_F(DeletePlanTest, PrerequisiteMessages) {
  // The source is empty in every row, yet only the last one is told so: mode, -u and -r are
  // checked before the folder is looked at.
  fs::create_directories(root_ / "empty");
  const struct {
    const char* command;
    TransferMode mode;
    bool update, recursive;
    std::string want;
  } cases[] = {
      {"sync", TransferMode::Copy, true, true, "Error: --delete is only supported in upload mode"},
      {"cp", TransferMode::Upload, false, true, "Error: --delete must be used together with -u (--update)"},
      {"cp", TransferMode::Upload, true, false, "Error: --delete must be used together with -r to upload folder"},
      {"sync", TransferMode::Upload, false, false, "Error: source is empty, --delete is not allowed"},
  };
  for (const auto& c : cases) {
    auto got = checkDeletePrerequisites(std::string_view(c.command) == "cp", c.mode, c.update, c.recursive, true,
                                        (root_ / "empty").string());
    // Stops the test here on an unexpected success, as there would be no error to read below.
    ASSERT_FALSE(got) << c.want;
    EXPECT_EQ(got.error().Error(), c.want);
  }
}

TEST_F(DeletePlanTest, CountsFilesFoldersAndLinksWithoutFollowing) {
  touch(root_ / "a" / "b" / "1.txt");
  touch(root_ / "2.txt");
  fs::create_directories(root_ / "c");
  // The link points back at the root and counts as one entry.
  fs::create_directory_symlink(root_, root_ / "c" / "loop");  // would run forever if followed
  auto got = countLocalFiles(root_.string());
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 6);  // a, a/b, a/b/1.txt, 2.txt, c, c/loop
  // A folder that cannot be opened is an error, not a count of 0.
  EXPECT_FALSE(countLocalFiles((root_ / "missing").string()));
}

TEST(DeleteKeysTest, ParentFoldersOfFilesStayLocal) {
  // a/ and b/ are left out on purpose and must be derived; e/ is given, as no file could bring it
  // in.
  std::set<std::string> local{"a/1.txt", "b/2.txt", "e/"};
  collectLocalDirKeys(local);
  EXPECT_EQ(local, (std::set<std::string>{"a/", "a/1.txt", "b/", "b/2.txt", "e/"}));
  const std::set<std::string> remote{"a/1.txt", "a/", "b/", "c/3.txt", "c/", "e/"};
  // The walked empty folder e/ keeps its folder object.
  EXPECT_EQ(staleKeys(remote, local), (std::vector<std::string>{"c/3.txt", "c/"}));
}

TEST(DeleteKeysTest, NestedParentsAndKeysWithEmptySegments) {
  // "p//k" has slashes at 1 and 2, so it yields both "p/" and "p//"; the empty segment is kept as
  // a folder of its own.
  std::set<std::string> local{"p/x/y/z.txt", "p//k"};
  collectLocalDirKeys(local);
  EXPECT_EQ(local, (std::set<std::string>{"p/", "p//", "p//k", "p/x/", "p/x/y/", "p/x/y/z.txt"}));
}

TEST(DeleteKeysTest, OnlyFileKeysPassTheFence) {
  // Three folder keys still count as no file, while a single file beside a folder is enough to
  // pass.
  EXPECT_EQ(countFileKeys({"a/", "a/b/", "c/"}), 0);
  EXPECT_EQ(countFileKeys({"a/", "a/1.txt"}), 1);
}

TEST(DeleteKeysTest, FilesFirstThenDeeperFolders) {
  std::vector<std::string> keys{"a/", "x/z.txt", "c/d/e/", "a.txt", "a/b/", "b/"};
  sortDeleteObjects(keys);
  // Depth counts for folders only, so x/z.txt follows a.txt by byte order. The folders have 3, 2,
  // 1 and 1 slashes, and the tie between a/ and b/ falls back to byte order.
  EXPECT_EQ(keys, (std::vector<std::string>{"a.txt", "x/z.txt", "c/d/e/", "a/b/", "a/", "b/"}));
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
