#include "storagetool/commands/transfers/upload_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/test_support.h"

namespace orvex::storagetool::commands::transfers {

namespace {

TEST(GetRelativeFolderTest, LastElementWithSlash) {
  const struct {
    const char* path;
    const char* want;
  } cases[] = {
      {"C:\\data\\photos\\", "photos/"}, {"/data/photos", "photos/"}, {"/data/photos/", "photos/"},
      {"photos", ""},                     {"/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(getRelativeFolder(c.path), c.want) << c.path;
}

// real/ holds f.txt; links: to the folder, to the file, a chain to the
// folder, and one that points nowhere.
class UploadSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path();
    std::filesystem::create_directories(dir_ / "real");
    std::ofstream(dir_ / "real" / "f.txt") << "12345";
    std::filesystem::create_directory_symlink(dir_ / "real", dir_ / "to-folder");
    std::filesystem::create_symlink(dir_ / "real" / "f.txt", dir_ / "to-file");
    std::filesystem::create_symlink(dir_ / "to-folder", dir_ / "chain");
    std::filesystem::create_symlink(dir_ / "missing", dir_ / "dangling");
  }
  std::string at(const char* name) const { return (dir_ / name).string(); }
  testing_support::TempDir tmp_;
  std::filesystem::path dir_;
};

TEST_F(UploadSourceTest, LinksFollowedOnlyWithLink) {
  const struct {
    const char* name;
    bool link, flat;
    const char* path;  // relative to the fixture
    const char* relative;
    bool linked, folder;
  } cases[] = {
      {"real", true, false, "real", "", false, true},
      {"to-folder", false, false, "to-folder", "", false, true},
      {"to-folder", true, false, "real", "to-folder/", true, true},
      {"to-folder", true, true, "real", "", true, true},
      {"chain", true, false, "real", "chain/", true, true},
      {"to-file", false, false, "to-file", "", false, false},
      {"to-file", true, false, "real/f.txt", "", false, false},
  };
  for (const auto& c : cases) {
    auto got = resolveUploadSource(at(c.name), c.link, c.flat);
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(got->path, at(c.path)) << c.name << " link=" << c.link;
    EXPECT_EQ(got->relativeFolder, c.relative) << c.name << " link=" << c.link;
    EXPECT_EQ(got->linkedFolder, c.linked) << c.name << " link=" << c.link;
    EXPECT_EQ(S_ISDIR(got->info.st_mode), c.folder) << c.name << " link=" << c.link;
    // A file's size is what is read, never the link's own.
    if (!c.folder) {
      EXPECT_EQ(got->info.st_size, 5) << c.name;
    }
  }
}

TEST_F(UploadSourceTest, MissingSourcesAndBrokenChainsFail) {
  auto missing = resolveUploadSource(at("nothing"), false, false);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().errMessage, "stat " + at("nothing") + ": no such file or directory");
  for (bool link : {false, true}) {
    EXPECT_FALSE(resolveUploadSource(at("dangling"), link, false).has_value()) << link;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
