/*
 * Checks path joining, the home and metadata folders, and the search for files in a tree, against
 * real temporary folders. The path strings are process-wide, so the home tests share a fixture
 * that resets them after each test. Those tests replace HOME through a guard or set ConfigDirPath
 * directly, which keeps the folders they make inside a temporary one.
 */
#include "util/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/messages.h"
#include "common/run_flags.h"
#include "common/test_support.h"

namespace orvex::util {
namespace {

using testing_support::EnvGuard;
using testing_support::ModeOf;
using testing_support::TempDir;
using testing_support::UmaskGuard;

TEST(PathsTest, JoinAndClean) {
  struct Case {
    std::string got, want;
  };
  // The rows cover a trailing and a doubled slash, skipped empty parts, ".." across a join, ".."
  // at the root, empty input, and a leading ".." that has to stay.
  const Case cases[] = {
      {JoinPath({"/home/u/", ".orvex"}), "/home/u/.orvex"},
      {JoinPath({"/home//u", "./log/"}), "/home/u/log"},
      {JoinPath({"", "a", "", "b"}), "a/b"},
      {JoinPath({"/a/b", "../c"}), "/a/c"},
      {JoinPath({"/", ".."}), "/"},
      {CleanPath(""), "."},
      {CleanPath("../x/./y/"), "../x/y"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.want;
}

// Messages are set to English because one test looks for English text in an error. TearDown clears
// the path strings and sets DocLanguage to "zh-cn", so that no test sees values left by the one
// before; CliName and ProductName are not reset.
class HomePathsTest : public ::testing::Test {
 protected:
  void SetUp() override { common::MessageLanguage = "en"; }
  void TearDown() override {
    ConfigDirPath = LogDirPath = CipherFilePath = ConfigFilePath = RootDirPath = "";
    MetadataDirPath = TemplateDirPath = "";
    common::DocLanguage = "zh-cn";
  }
  TempDir home_;
};

TEST_F(HomePathsTest, FoldersUnderHomeAreCreatedOwnerOnly) {
  // The mask 0277 is the telling one: mkdir with 0700 alone would leave 0700 & ~0277 = 0500, so
  // the mode must be set apart from the umask to pass.
  for (mode_t mask : {mode_t(0), mode_t(077), mode_t(0277)}) {
    // A new home each round, since folders left from the previous mask would hide how this one
    // affects their creation.
    TempDir home;
    UmaskGuard um(mask);
    // The trailing slash checks that HOME is cleaned before it shows up in the stored paths.
    EnvGuard h("HOME", (home.path() + "/").c_str());
    ASSERT_TRUE(SetCliNameAndDefaultPath()) << mask;
    EXPECT_EQ(CliName, "orvex");
    EXPECT_EQ(ProductName, "Parvex");
    EXPECT_EQ(ConfigDirPath, home.path() + "/.orvex") << mask;
    EXPECT_EQ(LogDirPath, home.path() + "/.orvex/log") << mask;
    EXPECT_EQ(ConfigFilePath, home.path() + "/.orvex/config.json") << mask;
    EXPECT_EQ(CipherFilePath, home.path() + "/.orvex/cipher.json") << mask;
    EXPECT_EQ(RootDirPath, home.path() + "/.orvex/root") << mask;
    EXPECT_EQ(ModeOf(ConfigDirPath), 0700u) << mask;
    EXPECT_EQ(ModeOf(LogDirPath), 0700u) << mask;
  }
}

TEST_F(HomePathsTest, MissingOrEmptyHomeIsATaggedError) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    // A marker value, to show below that the failing call returns before it assigns any path.
    ConfigDirPath = "unchanged";
    EnvGuard h("HOME", value);
    auto r = SetDefaultPath();
    ASSERT_FALSE(r) << (value ? "empty" : "unset");
    EXPECT_EQ(r.error().errTag, common::ErrTag::Cli);
    // GetHomePath is called again while the guard still holds HOME, so it yields the same cause
    // that SetDefaultPath wrapped.
    EXPECT_EQ(r.error().Error(),
              common::GetMessageWithOneParam("GET_CURRENT_USER_HOME_ERROR", GetHomePath().error().Error()));
    // The comparison above builds both sides from the same message key; this one pins the wording
    // itself.
    EXPECT_NE(r.error().Error().find("Failed to obtain home directory"), std::string::npos) << r.error().Error();
    EXPECT_EQ(ConfigDirPath, "unchanged");
  }
}

TEST_F(HomePathsTest, MetadataFolderAndFiles) {
  // Set directly, as SetMetadataPath needs only this string and not the rest of SetDefaultPath.
  ConfigDirPath = home_.path();
  struct Case {
    std::string offline;
    std::string folder;
  };
  // Only the exact "true" selects metaOrigin. The last row must select metaRepo, because the file
  // paths checked further down are expected in that folder.
  for (const Case& c : {Case{"true", "metaOrigin"}, Case{"True", "metaRepo"}, Case{"TRUE", "metaRepo"},
                        Case{"false", "metaRepo"}}) {
    SetMetadataPath(c.offline);
    EXPECT_EQ(MetadataDirPath, home_ / c.folder) << c.offline;
    EXPECT_EQ(TemplateDirPath, home_ / c.folder + "/template") << c.offline;
    EXPECT_TRUE(std::filesystem::is_directory(TemplateDirPath)) << c.offline;
  }

  struct FileCase {
    std::string docLanguage;
    bool origin;
    std::string services, endpoints, apis;
  };
  // The folder is in lower case while the calls below pass "CMP" and "Cmp", so both must be
  // lowered to match.
  const std::string t = home_ / "metaRepo/template/cmp/";
  const FileCase files[] = {
      {"en-us", false, "services_en.json", "endpoints_en.json", "apis_en.json"},
      {"en-us", true, "services_origin_en.json", "endpoints_origin_en.json", "apis_origin_en.json"},
      {"zh-cn", false, "services_cn.json", "endpoints_cn.json", "apis_cn.json"},
      {"en-US", true, "services_origin_cn.json", "endpoints_origin_cn.json", "apis_origin_cn.json"},
  };
  // "en-US" differs from "en-us" only in case and must still pick the "_cn" files.
  for (const FileCase& c : files) {
    common::DocLanguage = c.docLanguage;
    EXPECT_EQ(GetServicesMetaPath(c.origin), home_ / "metaRepo/" + c.services) << c.docLanguage << c.origin;
    EXPECT_EQ(GetEndpointsMetaPath("CMP", c.origin), t + c.endpoints) << c.docLanguage << c.origin;
    EXPECT_EQ(GetOperationsMetaPath("Cmp", c.origin), t + c.apis) << c.docLanguage << c.origin;
  }
  EXPECT_EQ(GetFullFileName("MixedCase", "x.json"), home_ / "metaRepo/template/mixedcase/x.json");
}

TEST(IsAnyFileExistInDirTest, Trees) {
  TempDir d;
  namespace fs = std::filesystem;
  // "empty" and "deep" have the same folders; only the file "f" added at the bottom of "deep" sets
  // them apart, so the search has to descend all the way to tell them apart.
  fs::create_directories(d / "empty/a/b");
  fs::create_directories(d / "deep/a/b");
  testing_support::WriteFile(d / "deep/a/b/f", "x");
  testing_support::WriteFile(d / "file", "");
  struct Case {
    std::string name;
    bool want;
  };
  const Case cases[] = {
      {"empty", false},    // only empty folders
      {"deep", true},      // a file at any depth
      {"file", true},      // a file itself, even empty
      {"missing", false},  // absent
      {"file/x", true},    // look-up fails for another reason (not a folder)
  };
  for (const Case& c : cases) EXPECT_EQ(IsAnyFileExistInDir(d.path(), c.name), c.want) << c.name;
}

}  // namespace
}  // namespace orvex::util
