/*
 * Runs the registry together with the feature configuration, initCommands, the usage page and the
 * dispatcher, since a command is offered only after passing through them in that order. Each test
 * installs its own table, sets the feature map, builds the commands and then looks at the
 * published map, the lists or the printed text. The state is shared by the process, so the fixture
 * empties it after each test.
 */
#include "storagetool/framework/registry.h"

#include <gtest/gtest.h>

#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/dispatch.h"
#include "storagetool/framework/init_commands.h"

namespace orvex::storagetool::framework {
namespace {

// A table of four declarations: usage words of two lines, both groups, both
// availabilities.
const CommandSpec kHelpSpec{.word = "help", .group = Group::Additional, .availability = Availability::AlwaysOn,
                            .description = "help description"};
const CommandSpec kPolicySpec{.word = "bucketpolicy", .description = "bucketpolicy description"};
const CommandSpec kTaggingSpec{
    .word = "bucket-tagging", .description = "bucket-tagging description", .usage = {"cloud_url", "second"}};
const CommandSpec kCorsSpec{.word = "cors", .description = "cors description"};

class RegistryTest : public ::testing::Test {
 protected:
  // The registry and the published commands hold bare pointers to declarations, some of them
  // locals of a test. The table is emptied first and the commands rebuilt from it, so later code
  // finds none of those pointers.
  void TearDown() override {
    SetCommandRegistry({});
    ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
    initCommands();  // no command is left over a declaration of this test
  }
};

TEST_F(RegistryTest, BuildsEnabledRowsAndListsThemInByteOrder) {
  SetCommandRegistry({&kHelpSpec, &kPolicySpec, &kTaggingSpec, &kCorsSpec});
  ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
  // Works on a copy; the change to "cors" counts only once the copy is published and initCommands
  // has run again.
  auto config = *features::Current();
  EXPECT_EQ(config.Features.size(), 4u) << "the feature lists are the table's words";
  config.Features["cors"].Enabled = false;
  features::Publish(config);
  initCommands();
  auto map = commandMap();
  EXPECT_TRUE(map->contains("help"));
  EXPECT_FALSE(map->contains("cors")) << "disabled by the feature configuration";
  // Of the three declarations that name no group, "cors" is disabled, which leaves two in the
  // basic list.
  ASSERT_EQ(basicCommands()->size(), 2u);
  // In byte order '-' comes before 'p', so "bucket-tagging" precedes "bucketpolicy" although it is
  // declared after it.
  EXPECT_EQ((*basicCommands())[0]->word, "bucket-tagging");
  ASSERT_EQ(additionalCommands()->size(), 1u);
  testing::internal::CaptureStdout();
  usage();
  const std::string out = testing::internal::GetCapturedStdout();
  // A name as wide as its column is still parted from its usage.
  EXPECT_NE(out.find("  bucket-tagging cloud_url                     \n                second                        \n"
                     "                bucket-tagging description    \n"),
            std::string::npos)
      << out;
  // A command without usages still gets its first line, filled with blanks to the full width.
  EXPECT_NE(out.find("  bucketpolicy                                \n"), std::string::npos) << out;
  EXPECT_LT(out.find("bucketpolicy"), out.find("Other commands:"));
  EXPECT_GT(out.find("  help"), out.find("Other commands:"));
  StorageClients clients;
  auto r = runCommand({"cors"}, clients, nullptr);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs) << "a disabled command is no command";
}

// A row disables only what comes from rows: an always-on command stays,
// whatever the row says of it.
TEST_F(RegistryTest, AvailabilityDecidesWhatARowMayDisable) {
  const CommandSpec alwaysUpdate{.word = "update", .availability = Availability::AlwaysOn};
  const CommandSpec rowUpdate{.word = "update"};
  // The same word is tried with both availabilities under the same feature map, so the
  // availability alone explains the different outcome.
  for (const auto& [spec, offered] : {std::pair{&alwaysUpdate, true}, std::pair{&rowUpdate, false}}) {
    SetCommandRegistry({spec});
    ASSERT_TRUE(features::SetDefaultFeatureMap("osk-hosted"));
    initCommands();
    EXPECT_EQ(commandMap()->contains("update"), offered);
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
