/*
 * Runs the ownership and mode checks against real files and folders made in a temporary directory,
 * and compares whole refusal texts in English and Chinese. The language comes from process-wide
 * state, the LC_ALL variable and the global configuration and printer, so the fixture sets a known
 * start and puts it back after each test. Tests switch that state midway and call the same check
 * again to see the text follow it.
 */
#include "storagetool/framework/own_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "storagetool/framework/config_state.h"
#include "storagetool/framework/i18n/printer.h"

namespace orvex::storagetool::framework {
namespace {

class OwnFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvex_own_files_XXXXXX").string();
    // mkdtemp writes the final name into the buffer it is given, so root_ can only be taken from
    // it afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    saved_ = Config();
    // With no configuration loaded the refusals follow the environment, which LC_ALL then fixes to
    // English whatever the machine's own locale is.
    Config().loaded = false;
    // Copied into a string because the setenv that follows may invalidate the pointer; an empty
    // optional means the variable was not set and has to be unset again.
    if (const char* all = std::getenv("LC_ALL")) savedLcAll_ = all;
    ::setenv("LC_ALL", "C.UTF-8", 1);
  }
  void TearDown() override {
    if (savedLcAll_) {
      ::setenv("LC_ALL", savedLcAll_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
    Config() = saved_;
    // The current printer is not part of ConfigState, so a test that ends in Chinese would
    // otherwise hand that language to the next one.
    i18n::SetCurrentTag(i18n::LanguageTag::English);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string Make(const std::string& name, bool folder, mode_t mode) {
    const std::string path = root_ + "/" + name;
    if (folder) {
      EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
    } else {
      std::ofstream(path) << "endpoint=http://127.0.0.1:9\n";
    }
    // The mode is set by chmod because creation is subject to the umask: under 022 a folder asked
    // for as 0770 would come out as 0750 and no longer be a case to refuse.
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }
  static std::string Octal(mode_t mode) {
    char text[8];
    // Four digits at least, as the refusals show a mode: 0664 gives "0664" and 01777 gives "1777".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
  }
  std::string root_;
  ConfigState saved_;
  std::optional<std::string> savedLcAll_;
};

// The write bits of group (020) and others (002) decide: 0644 has neither and passes, 0664 has the
// first and 0602 the second. The sticky bit of 01777 does not excuse a shared folder.
TEST_F(OwnFilesTest, OnlyWhatOthersMayWriteIsRefused) {
  struct Case {
    const char* name;
    bool folder;
    mode_t mode;
    bool refused;
  } cases[] = {
      {"file-closed", false, 0600, false},       {"file-readable", false, 0644, false},
      {"file-group-writable", false, 0664, true}, {"file-others-writable", false, 0602, true},
      {"folder-closed", true, 0700, false},      {"folder-group-readable", true, 0750, false},
      {"folder-group-writable", true, 0770, true}, {"folder-sticky-shared", true, 01777, true},
  };
  for (const Case& c : cases) {
    const std::string path = Make(c.name, c.folder, c.mode);
    auto r = c.folder ? CheckOwnFolder(path) : CheckOwnConfigFile(path);
    EXPECT_EQ(!r, c.refused) << c.name;
    if (!r) {
      const std::string what = c.folder ? "the folder [" : "the configuration file [";
      const std::string fix = c.folder ? "chmod 700 " : "chmod 600 ";
      EXPECT_EQ(r.error().Error(), "Other users may write to " + what + path + "] (mode " + Octal(c.mode) +
                                       "), so it is not used. Run `" + fix + path + "`.")
          << c.name;
    }
    // Each check leaves the other kind of entry to its reader.
    EXPECT_TRUE(c.folder ? CheckOwnConfigFile(path) : CheckOwnFolder(path)) << c.name;
  }
  EXPECT_TRUE(CheckOwnConfigFile(root_ + "/missing"));
  EXPECT_TRUE(CheckOwnFolder(root_ + "/missing"));
}

TEST_F(OwnFilesTest, AnotherUsersFileOrFolderIsRefusedWhateverItsMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  for (bool folder : {false, true}) {
    const std::string path = Make(folder ? "their-folder" : "their-file", folder, folder ? 0700 : 0600);
    // Modes 0600 and 0700 pass for one's own entries, so only the changed owner can cause this
    // refusal.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    auto r = folder ? CheckOwnFolder(path) : CheckOwnConfigFile(path);
    ASSERT_FALSE(r) << path;
    const std::string what = folder ? "The folder [" : "The configuration file [";
    const std::string fix = folder ? "chmod 700 " : "chmod 600 ";
    EXPECT_EQ(r.error().Error(), what + path + "] belongs to another user and is not used. Remove it, or have it " +
                                     "made yours and run `" + fix + path + "`.");
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    const std::string zh = (folder ? "文件夹[" : "配置文件[") + path + "]属于其他用户，不会被使用。请删除该" +
                           (folder ? "文件夹" : "文件") + "，或将其归属改为当前用户后执行`" + fix + path + "`。";
    // The language is read anew at each refusal, so the same entry now answers in Chinese; LC_ALL
    // then goes back, since the next pass expects English first.
    EXPECT_EQ((folder ? CheckOwnFolder(path) : CheckOwnConfigFile(path)).error().Error(), zh);
    ::setenv("LC_ALL", "C.UTF-8", 1);
  }
}

// Before a configuration is read (it may be the refused file) the refusal
// follows the user's interface language; after, the configured language.
TEST_F(OwnFilesTest, RefusalsSpeakTheRunsLanguage) {
  const std::string file = Make("file", false, 0666);
  const std::string folder = Make("folder", true, 0777);
  const std::string fileZh = "其他用户可以写入配置文件[" + file + "]（权限0666），该文件不会被使用。请执行`chmod 600 " + file + "`。";
  const std::string folderZh =
      "其他用户可以写入文件夹[" + folder + "]（权限0777），该文件夹不会被使用。请执行`chmod 700 " + folder + "`。";
  ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
  EXPECT_EQ(CheckOwnConfigFile(file).error().Error(), fileZh);
  EXPECT_EQ(CheckOwnFolder(folder).error().Error(), folderZh);

  i18n::SetI18nStrings();
  // From here the current printer decides and LC_ALL is ignored. The two are set against each
  // other below, English configured under a Chinese locale and then the reverse, so a check still
  // following the environment would fail both times.
  Config().loaded = true;
  i18n::SetCurrentLanguage("english");
  EXPECT_TRUE(CheckOwnFolder(folder).error().Error().starts_with("Other users may write to the folder ["));
  ::setenv("LC_ALL", "C.UTF-8", 1);
  i18n::SetCurrentLanguage("chinese");
  EXPECT_EQ(CheckOwnConfigFile(file).error().Error(), fileZh);
  EXPECT_EQ(CheckOwnFolder(folder).error().Error(), folderZh);
}

}  // namespace
}  // namespace orvex::storagetool::framework
