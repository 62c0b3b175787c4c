#include "storagetool/command/registry.h"

#include <gtest/gtest.h>

#include "storagetool/command/default_command.h"
#include "storagetool/command/features/feature_config.h"

namespace orvex::storagetool::command {
namespace {

Constructor Make(std::string name, bool additional, std::vector<std::string> usage = {}) {
  return [=] { return std::make_shared<DefaultCommand>(name, usage, name + " description", additional); };
}

TEST(RegistryTest, BuildsEnabledRowsAndListsThemInByteOrder) {
  ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
  auto config = *features::Current();
  config.Features["cors"].Enabled = false;
  features::Publish(config);
  SetCommandRegistry({{"help", Make("help", true), Make("help", true)},
                      {"bucketpolicy", Make("bucketpolicy", false), Make("bucketpolicy", false)},
                      {"bucket-tagging", Make("bucket-tagging", false, {"cloud_url", "second"}),
                       Make("bucket-tagging", false, {"cloud_url", "second"})},
                      {"cors", Make("cors", false), Make("cors", false)},
                      {"unknown-row", Make("unknown-row", false), Make("unknown-row", false)}});
  initCommands();
  auto map = commandMap();
  EXPECT_TRUE(map->contains("help"));
  EXPECT_FALSE(map->contains("cors")) << "disabled by the feature configuration";
  EXPECT_FALSE(map->contains("unknown-row")) << "no feature of that name";
  ASSERT_EQ(basicCommands()->size(), 2u);
  EXPECT_EQ((*basicCommands())[0]->getKey(), "bucket-tagging");
  testing::internal::CaptureStdout();
  usage();
  const std::string out = testing::internal::GetCapturedStdout();
  // A name as wide as its column is still parted from its usage.
  EXPECT_NE(out.find("  bucket-tagging cloud_url                     \n                second                        \n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  bucketpolicy                                \n"), std::string::npos) << out;
  auto r = runCommand({"cors"}, nullptr);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Error(), "InvalidArgsError");
  SetCommandRegistry({});
  ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
}

}  // namespace
}  // namespace orvex::storagetool::command
