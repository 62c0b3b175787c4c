#include "cli/bridges.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "config/param_tables.h"

namespace orvex::cli {
namespace {

class BridgesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::SetConsoleStream(&out_);
    saved_ = Tools();
    Tools().VltRun = [this](const std::vector<std::string>& a, std::string_view cloud) {
      handed_ = a;
      cloud_ = cloud;
    };
    Tools().QkeRun = [this](const std::vector<std::string>& a) { handed_ = a; };
    Tools().SetVltShare = [this](std::string_view console, std::string_view, std::string_view) {
      console_ = console;
    };
  }
  void TearDown() override {
    Tools() = saved_;
    config::SetStationForTest("");
    common::SetConsoleStream(nullptr);
  }
  std::ostringstream out_;
  ToolEntries saved_;
  std::vector<std::string> handed_;
  std::string cloud_, console_;
};

TEST_F(BridgesTest, StorageToolGetsWordsAfterVlt) {
  config::SetStationForTest("cn");
  handleVltCommand({"orvex", "VLT", "ls", "--debug", "-r", "--debug"});
  EXPECT_EQ(handed_, (std::vector<std::string>{"ls", "-r", "--debug"}));
  EXPECT_EQ(cloud_, "osk");
  EXPECT_EQ(console_.rfind("https://", 0), 0u) << console_;
}

TEST_F(BridgesTest, StorageToolRefusals) {
  struct Case {
    const char* station;
    std::vector<std::string> args;
    bool toolBuilt;
    const char* text;
  } cases[] = {
      {"europe", {"orvex", "vlt", "ls"}, true, "[USE_ERROR]Unsupported service: vlt."},
      {"cn", {"orvex", "vlt", "update"}, true, "[USE_ERROR]Operation update is not supported."},
      // The refusal of "update" comes before the look for the tool.
      {"cn", {"orvex", "vlt", "update"}, false, "[USE_ERROR]Operation update is not supported."},
      {"cn", {"orvex", "vlt", "ls"}, false, "[USE_ERROR]Unsupported service: vlt."},
  };
  const auto run = Tools().VltRun;
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    Tools().VltRun = c.toolBuilt ? run : nullptr;
    handed_.clear();
    out_.str("");
    handleVltCommand(c.args);
    EXPECT_TRUE(handed_.empty()) << c.station;
    EXPECT_NE(out_.str().find(c.text), std::string::npos) << c.station << " " << c.args.back() << ": " << out_.str();
  }
  Tools().VltRun = run;
  config::SetStationForTest("cn");
  handleVltCommand({"orvex", "vlt", "Update"});
  EXPECT_EQ(handed_, std::vector<std::string>{"Update"});
}

TEST_F(BridgesTest, ClusterCommandRecognition) {
  struct Case {
    const char* station;
    std::vector<std::string> args;
    bool want;
  } cases[] = {
      {"cn", {"orvex", "QKE", "token"}, true},
      {"intl", {"orvex", "qke", "list-cluster"}, true},
      {"cn", {"orvex", "qke", "Token"}, false},
      {"europe", {"orvex", "qke", "list-cluster"}, false},
      {"cn", {"orvex", "qke"}, false},
  };
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    EXPECT_EQ(isQkeSupportCommand(c.args), c.want) << c.station << " " << c.args.back();
  }
}

TEST_F(BridgesTest, ClusterCommandWithOwnKeysDropsProfileWords) {
  auto ctx = model::NewContext();
  common::InputParams params{{"ak", common::MakeInputParam("a")},
                             {"sk", common::MakeInputParam("s")},
                             {"region", common::MakeInputParam("r1")}};
  handleQkeCommand(*ctx, params,
                   {"orvex", "qke", "list-cluster", "--ak=a", "--sk=s", "--region=r1", "--cli-region=x",
                    "--cli-profile=p", "--profile=q", "--debug"});
  EXPECT_EQ(handed_, (std::vector<std::string>{"list-cluster", "--ak=a", "--sk=s", "--region=r1"}));
}

TEST_F(BridgesTest, ClusterCommandThatCannotStartEndsWithStatusOne) {
  auto ctx = model::NewContext();
  common::InputParams params{{"ak", common::MakeInputParam("a")}};
  Tools().QkeRun = nullptr;
  EXPECT_EXIT(handleQkeCommand(*ctx, params, {"orvex", "qke", "token", "--ak=a"}), ::testing::ExitedWithCode(1), "");
}

TEST_F(BridgesTest, TokenProfileHasNoKeysForClusters) {
  config::Profile profile;
  profile.AuthMode = "token";
  auto keys = getAkSkFromProfile(profile);
  ASSERT_FALSE(keys);
  EXPECT_EQ(keys.error().errTag, common::ErrTag::Use);
}

}  // namespace
}  // namespace orvex::cli
