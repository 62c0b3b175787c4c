/*
 * Checks how rows and installed command names combine in FeatureConfigGlobal, and how unknown
 * cloud types are refused. The fixture installs a small name table before each test, because the
 * rows alone produce no command entries.
 */
#include "storagetool/framework/features/feature_config.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::framework::features {
namespace {

// A small table's names: the rows speak of some of them, not of all.
class FeatureConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCommandNames({.alwaysOn = {"help", "rm"}, .fromRow = {"cp", "create-share", "update", "newcmd"}});
  }
  // The names are process-wide state, so they are emptied again to keep one test's table from
  // reaching the next.
  void TearDown() override { SetCommandNames({}); }
};

// Covers the three outcomes for a fromRow command, which are offered, constrained and disabled,
// and shows that alwaysOn commands such as help and rm are enabled under the partner and hosted
// rows.
TEST_F(FeatureConfigTest, RowsDisableOrConstrainAndOfferTheRest) {
  const std::vector<std::string> fsAz{"fs", "az"};
  struct Case {
    const char* row;
    const char* command;
    Feature want;
  };
  const Case cases[] = {
      {"osk", "cp", {true, std::nullopt}},
      {"osk", "newcmd", {true, std::nullopt}},  // a command no row names is offered
      {"osk-partner-a", "cp", {true, fsAz}},
      {"osk-partner-b", "create-share", {false, std::nullopt}},
      {"osk-partner-c", "help", {true, std::nullopt}},
      {"osk-hosted", "update", {false, std::nullopt}},
      {"osk-hosted", "rm", {true, std::nullopt}},
  };
  for (const Case& c : cases) {
    auto config = FeatureConfigGlobal(c.row);
    ASSERT_TRUE(config) << c.row;
    // Six is the two alwaysOn names plus the four fromRow names, whichever row is used.
    EXPECT_EQ(config->Features.size(), 6u) << c.row << ": one entry per installed name, no more";
    ASSERT_TRUE(config->Features.contains(c.command)) << c.row << " " << c.command;
    EXPECT_EQ(config->Features.at(c.command), c.want) << c.row << " " << c.command;
  }
}

TEST_F(FeatureConfigTest, NamesOnlyWhatIsInstalled) {
  // Replaces the fixture's table. The partner row has entries for 15 commands, yet only help may
  // appear.
  SetCommandNames({.alwaysOn = {"help"}, .fromRow = {}});
  auto partner = FeatureConfigGlobal("osk-partner-a");
  ASSERT_TRUE(partner);
  // The row's own entries (mb, create-share, ...) are not commands of this table.
  EXPECT_EQ(partner->Features, (std::map<std::string, Feature>{{"help", {true, std::nullopt}}}));
  EXPECT_EQ(partner->GlobalFeatures.size(), 5u) << "every global feature is listed, also those the row leaves out";
  // The partner row does not mention payer, so the value comes from the default.
  EXPECT_FALSE(partner->GlobalFeatures.at("payer").Enabled);
}

TEST_F(FeatureConfigTest, UnknownCloudType) {
  // An empty code, one with a control character, and one that differs from a known code only in
  // case.
  for (const char* type : {"", "x\ny", "OSK"}) {
    auto config = FeatureConfigGlobal(type);
    ASSERT_FALSE(config) << type;
    EXPECT_FALSE(SetDefaultFeatureMap(type)) << type;
  }
  // The newline must come out as a backslash and an n, so the message stays on one line.
  EXPECT_EQ(FeatureConfigGlobal("x\ny").error().Error(),
            "invalid CloudType \"x\\ny\", must be one of the configured cloud types");
}

}  // namespace
}  // namespace orvex::storagetool::framework::features
