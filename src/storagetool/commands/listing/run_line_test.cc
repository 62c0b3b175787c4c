#include <gtest/gtest.h>

#include "storagetool/framework/run_line_test_support.h"
#include "storagetool/commands/listing/hash.h"
#include "storagetool/commands/listing/ls.h"
#include "storagetool/commands/listing/stat.h"

namespace orvex::storagetool::commands::listing {
namespace {

// hash reads a file of the test's folder.
class HashLineTest : public framework::fakes::RunLineTest {
 protected:
  void SetUp() override {
    RunLineTest::SetUp();
    testing_support::WriteFile(dir_ / "file.txt", "abc");
  }
};
using framework::fakes::RunLineTest;

// A refusal comes back with its printed text; nothing below the run loop
// prints it.
TEST_F(HashLineTest, RefusalsCarryTheirText) {
  struct Case {
    std::vector<std::string> words;
    common::ErrKind kind;
    std::string text;
  } cases[] = {
      {{}, common::ErrKind::InvalidArgs, "Error: Invalid args, please refer to help doc"},
      {{dir_.path()}, common::ErrKind::InvalidArgs,
       "Error: The file url [" + dir_.path() + "] is a folder, not a valid file"},
      {{dir_ / "file.txt", "-type=sha1"}, common::ErrKind::InvalidArgs,
       "Error: Invalid type [sha1], possible values are:[md5|crc64]"},
  };
  for (const auto& c : cases) {
    auto r = Run(kHash, c.words);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().kind, c.kind) << c.text;
    EXPECT_EQ(r.error().Error(), c.text);
    EXPECT_EQ(printed, "") << "printed once, by the run loop: " << c.text;
  }
}

TEST_F(HashLineTest, AMissingFileIsNotFound) {
  auto r = Run(kHash, {dir_ / "none.txt"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::FileNotFound);
  EXPECT_TRUE(r.error().Error().starts_with("Error: ")) << r.error().Error();
  EXPECT_NE(r.error().Error().find("none.txt"), std::string::npos) << r.error().Error();
  EXPECT_EQ(printed, "");
}

TEST_F(HashLineTest, DigestsOfAFile) {
  ASSERT_TRUE(Run(kHash, {dir_ / "file.txt"}));
  EXPECT_EQ(printed, "hex_md5:            900150983cd24fb0d6963f7d28e17f72\n"
                     "base64_md5:         kAFQmDzST7DWlj99KOF/cg==\n");
}

// ls and stat refuse their options before they send anything; the texts ls
// shares with stat are one each.
TEST_F(RunLineTest, ListingRefusalsCarryTheirText) {
  const std::string invalidArgs = "Error: Invalid args, please refer to help doc";
  const std::string badPayer = "Error: Invalid payer [x], possible values are:[requester]";
  const std::string badBf = "Error: Invalid bf [x], possible values are:[human-readable|raw]";
  struct Case {
    const framework::CommandSpec* spec;
    std::vector<std::string> words;
    std::string text;
  } cases[] = {
      {&kLs, {"-format=x"}, "Error: Invalid format [x], possible values are:[default]"},
      {&kLs, {"vlt://bkt", "-payer=x"}, badPayer},
      {&kLs, {"vlt://bkt", "-encoding-type=x"}, "Error: Invalid encoding-type [x], possible values are: [url]"},
      {&kLs, {"vlt://bkt", "-bf=x"}, badBf},
      {&kStat, {"vlt://bkt", "-bf=x"}, badBf},
      {&kStat, {"vlt://bkt/k", "-payer=x"}, badPayer + "\n" + invalidArgs},
  };
  for (const auto& c : cases) {
    auto r = Run(*c.spec, c.words);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs) << c.text;
    EXPECT_EQ(r.error().Error(), c.text);
    EXPECT_EQ(printed, "") << c.text;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::listing
