/*
 * Tests the merge of a feature file, the comparison of two configurations and the local copy
 * written when the fetch fails. The fixture sets the command names before each of its tests and
 * empties them after.
 */
#include "storagetool/framework/feature_download.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/paths.h"

namespace orvex::storagetool::framework {
namespace {

using features::FeatureConfig;

// The names of a few commands, as a table would hand them down.
class FeatureFileTest : public ::testing::Test {
 protected:
  void SetUp() override { features::SetCommandNames({.alwaysOn = {"abort", "help"}, .fromRow = {"cp", "ls"}}); }
  void TearDown() override { features::SetCommandNames({}); }
};

TEST_F(FeatureFileTest, MergeReplacesNamedEntriesWhole) {
  const FeatureConfig base = *features::FeatureConfigGlobal("osk");
  // "FEATURES" and "Enabled" are matched in another letter case, and the unknown key "extra" is
  // passed over.
  auto merged = MergeFeatureFile(base, R"({"FEATURES": {"ls": {"Enabled": false}},
                                           "globalFeatures": {"payer": {"supports": ["x"]}}, "extra": 1})");
  ASSERT_TRUE(merged);
  EXPECT_FALSE(merged->Features.at("ls").Enabled);
  EXPECT_TRUE(merged->Features.at("cp").Enabled);
  EXPECT_FALSE(merged->GlobalFeatures.at("payer").Enabled) << "an entry with only supports is off";
  EXPECT_TRUE(features::CompareFeatureMaps(base, *merged));
  EXPECT_FALSE(MergeFeatureFile(base, "{not json"));
}

TEST(FeatureControlTest, ConstraintOrderIsNoChange) {
  FeatureConfig a, b;
  a.Features["cp"] = {true, std::vector<std::string>{"a", "b"}};
  b.Features["cp"] = {true, std::vector<std::string>{"b", "a"}};
  EXPECT_FALSE(features::CompareFeatureMaps(a, b));
  // Up to here the lists differ in order alone; "c" is an element the other one lacks.
  b.Features["cp"].ParamConstraints->push_back("c");
  EXPECT_TRUE(features::CompareFeatureMaps(a, b));
}

TEST_F(FeatureFileTest, LocalCopy) {
  testing_support::TempDir dir;
  // HOME points to a temporary folder, so the copy is written there and not in the home of whoever
  // runs the test.
  testing_support::EnvGuard home("HOME", dir.path().c_str());
  ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
  EXPECT_FALSE(getFeatureConfig(true)) << "no feature service address: nothing changes";
  // The failed fetch still writes the copy, from the default configuration set above.
  const std::string text = testing_support::ReadFile(dir / ".vltutil_feature/featureConfig.json");
  EXPECT_EQ(text, RenderFeatureFile(*features::Current()));
  EXPECT_NE(text.find("  \"features\": {\n    \"abort\": {\n      \"enabled\": true,\n      \"paramConstraints\": null"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace orvex::storagetool::framework
