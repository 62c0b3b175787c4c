/*
 * Runs the folder checks on real folders with chosen modes and owners, made under a temporary root
 * for each test. The mode cases run as any user, while the owner case needs root and is skipped
 * otherwise.
 */
#include "util/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/run_flags.h"

namespace orvex::util {
namespace {

class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::MessageLanguage = "en";
    // mkdtemp writes the unique name over the X's in place, so the string must be writable and is
    // copied to root_ only afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvex_private_folder_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    // With an error code, a failed clean-up does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string Folder(const std::string& name, mode_t mode) {
    const std::string path = root_ + "/" + name;
    EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
    // mkdir's mode is cut by the umask; chmod sets the exact bits, the sticky one included.
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }
  std::string root_;
};

TEST_F(PrivateFolderTest, OnlyAFolderOthersMayWriteIsRefused) {
  struct Case {
    const char* name;
    mode_t mode;
    // Write access for the group or for others decides: 0703 is refused for its 0002 bit, and the
    // sticky bit does not excuse 01777.
    bool refused;
  } cases[] = {{"closed", 0700, false}, {"readable", 0755, false}, {"group-writable", 0770, true},
               {"others-writable", 0703, true}, {"sticky-shared", 01777, true}};
  for (const Case& c : cases) {
    const std::string path = Folder(c.name, c.mode);
    auto r = CheckPrivateFolder(path);
    EXPECT_EQ(!r, c.refused) << c.name;
    if (!r) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
      EXPECT_EQ(r.error().errMessage, common::GetMessageWithThreeParam("CONFIG_DIR_MODE_ERROR", path, mode, path));
      EXPECT_EQ(r.error().errTag, common::ErrTag::Use);
    }
    // Holds for the refused folders too, as this check ignores the mode.
    EXPECT_TRUE(CheckFolderOwner(path)) << c.name;
  }
  EXPECT_TRUE(CheckPrivateFolder(root_ + "/missing"));
}

TEST_F(PrivateFolderTest, AnotherUsersFolderIsRefusedWhateverItsMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const std::string path = Folder("theirs", 0700);
  // The test runs as root here, so uid 65534 is neither the running user nor uid 0. Mode 0700
  // leaves the owner as the only ground for refusal.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  for (auto check : {CheckPrivateFolder, CheckFolderOwner}) {
    auto r = check(path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().errMessage, common::GetMessageWithTwoParam("CONFIG_DIR_OWNER_ERROR", path, path));
  }
}

}  // namespace
}  // namespace orvex::util
