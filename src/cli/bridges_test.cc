/*
 * Checks what the two bridges hand over, with recording functions in place of the tools, so
 * neither tool runs. Each test picks its station or option lookup, calls a bridge or helper, and
 * compares the recorded words or the printed text. The tool entries, the station and the console
 * stream belong to the whole process, so the fixture puts them back after each test.
 */
#include "cli/bridges.h"

#include <map>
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
    // The copy must be taken before the entries below are replaced. QkeOptionTakesValue is left
    // alone here; tests that depend on it set their own.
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
    // The recorders hold a pointer to this fixture, which is destroyed after the test; left in
    // place, a later call would write into a dead object. The same goes for the stream out_.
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
  // Only the first "--debug" is taken out, so the second must arrive. The bridge does not look at
  // the service word, so "VLT" works as well.
  handleVltCommand({"orvex", "VLT", "ls", "--debug", "-r", "--debug"});
  EXPECT_EQ(handed_, (std::vector<std::string>{"ls", "-r", "--debug"}));
  EXPECT_EQ(cloud_, "osk");
  // rfind with position 0 matches only at the start, so this is a prefix test.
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
    // A null entry plays a build without the storage tool.
    Tools().VltRun = c.toolBuilt ? run : nullptr;
    handed_.clear();
    out_.str("");
    handleVltCommand(c.args);
    // An empty record shows that the refusal came before the tool was called.
    EXPECT_TRUE(handed_.empty()) << c.station;
    EXPECT_NE(out_.str().find(c.text), std::string::npos) << c.station << " " << c.args.back() << ": " << out_.str();
  }
  Tools().VltRun = run;
  config::SetStationForTest("cn");
  // Only the exact word "update" is refused; other spellings are left to the tool.
  handleVltCommand({"orvex", "vlt", "Update"});
  EXPECT_EQ(handed_, std::vector<std::string>{"Update"});
}

TEST_F(BridgesTest, ClusterCommandRecognition) {
  // The service word may be in any case, the command may not. "--version" counts as a cluster
  // command but "--help" does not, and a station without these commands refuses even valid lines.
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
      {"cn", {"orvex", "qke", "--version"}, true},
      {"cn", {"orvex", "qke", "--help"}, false},
      {"europe", {"orvex", "qke", "--version"}, false},
  };
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    EXPECT_EQ(isQkeSupportCommand(c.args), c.want) << c.station << " " << c.args.back();
  }
}

TEST_F(BridgesTest, ClusterCommandWordsAreReadAsTheClusterCommandsReadThem) {
  // "cli-region" is not listed, so in "--cli-region x" neither word is recorded. "token-only" is a
  // switch and leaves no entry either.
  Tools().QkeOptionTakesValue = [](std::string_view command, std::string_view option) {
    return command == "token" && (option == "cluster-id" || option == "region" || option == "ak" || option == "sk");
  };
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> want;
  } cases[] = {
      {{"orvex", "qke", "token", "--cluster-id", "c1", "--token-only", "--region=r2"},
       {{"cluster-id", "c1"}, {"region", "r2"}}},
      // A text option takes the next word whatever it looks like.
      {{"orvex", "qke", "token", "--ak", "--sk=s"}, {{"ak", "--sk=s"}}},
      {{"orvex", "qke", "token", "--region"}, {}},
      {{"orvex", "qke", "token", "-h"}, {{"--help", ""}}},
      {{"orvex", "qke", "token", "--HELP"}, {{"--help", ""}}},
      {{"orvex", "qke", "token", "--cli-profile=p", "--cli-region", "x"}, {{"cli-profile", "p"}}},
      {{"orvex", "qke", "token", "--", "--ak=a"}, {}},
      {{"orvex", "qke", "--version"}, {}},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> got;
    for (const auto& [name, param] : ClusterCommandParams(c.args)) got[name] = param->Value;
    EXPECT_EQ(got, c.want) << c.args.back();
  }
}

TEST_F(BridgesTest, ClusterCommandWithOwnKeysGetsItsWordsAsTyped) {
  // Here each option but "token-only" takes a value, so "--ak a" is recognised as typed keys.
  Tools().QkeOptionTakesValue = [](std::string_view, std::string_view option) { return option != "token-only"; };
  // Every line has its own key, help or the version, so the bridge never needs a profile. The
  // client's own options, from "--cli-region=x" to "--debug", are dropped and the rest keeps its
  // order.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> handed;
  } cases[] = {
      {{"orvex", "qke", "list-cluster", "--ak=a", "--sk=s", "--region=r1", "--cli-region=x", "--cli-profile=p",
        "--profile=q", "--debug"},
       {"list-cluster", "--ak=a", "--sk=s", "--region=r1"}},
      {{"orvex", "qke", "token", "--ak", "a", "--token-only", "--cluster-id", "c1"},
       {"token", "--ak", "a", "--token-only", "--cluster-id", "c1"}},
      // Help and the version need no profile.
      {{"orvex", "qke", "token", "-h"}, {"token", "-h"}},
      {{"orvex", "qke", "--version"}, {"--version"}},
  };
  for (const auto& c : cases) {
    // A new context for each case, because the bridge writes the service and operation into it.
    auto ctx = model::NewContext();
    handed_.clear();
    handleQkeCommand(*ctx, c.args);
    EXPECT_EQ(handed_, c.handed) << c.args.back();
  }
}

TEST_F(BridgesTest, ClusterCommandThatCannotStartEndsWithStatusOne) {
  auto ctx = model::NewContext();
  Tools().QkeRun = nullptr;
  // The call runs in a child process, so its exit does not end the test run. The missing tool is
  // noticed before the typed key is considered.
  EXPECT_EXIT(handleQkeCommand(*ctx, {"orvex", "qke", "token", "--ak=a"}), ::testing::ExitedWithCode(1), "");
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
