#include "storagetool/framework/command.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/config_defaults.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/dispatch.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/progress/context.h"
#include "storagetool/progress/elements.h"

namespace orvex::storagetool::framework {
namespace {

using testing_support::TempDir;

// What a run of the probe command saw of its context.
struct Seen {
  std::optional<ClientSettings> settings;
  std::vector<std::string> args;
  int64_t threshold = 0;
  std::string payer, url;
};
Seen g_seen;

struct ProbeArgs {
  LineWords words;
};
common::Result<> RunProbe(const ProbeArgs& args, RunContext& ctx) {
  g_seen.settings = ctx.clients->settings();
  g_seen.args = args.words.typed;
  g_seen.threshold = ctx.settings.fastFailThreshold;
  return {};
}
const CommandSpec kProbe{.word = "ls",
                          .options = {&shared::kConfig, &shared::kCredentials},
                          .words = WordsIn<&ProbeArgs::words>(),
                          .run = RunProbe};

// Runs the probe as the dispatcher does: a new command for each line, the
// same clients for all.
class Probe {
 public:
  common::Result<> parse(const std::vector<std::string>& words, StorageClients& clients) {
    g_seen = {};
    Command command(kProbe);
    auto r = command.parse(words, clients);
    seen = g_seen.settings;
    args = g_seen.args;
    threshold = g_seen.threshold;
    return r;
  }
  std::optional<ClientSettings> seen;
  std::vector<std::string> args;
  int64_t threshold = 0;
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
    Config() = ConfigState{};
    Config().configFileUrl = dir_ / "main.cfg";
    testing_support::WriteFile(dir_ / "main.cfg", "ak=FILE-AK\nsk=FILE-SK\nendpoint=http://file\nutilLogPath=\n"
                                                  "sdkLogPath=\n");
    testing_support::WriteFile(dir_ / "other.cfg", "ak=OTHER-AK\nsk=OTHER-SK\nendpoint=http://other\n"
                                                   "utilLogPath=\nsdkLogPath=\n");
    ASSERT_TRUE(InitConfigFile({}, true));
  }
  void TearDown() override {
    clients_.clean();
    Config() = ConfigState{};
  }

  StorageClients clients_;
  TempDir dir_;
  testing_support::EnvGuard home_{"HOME", dir_.path().c_str()};
};

TEST_F(CommandTest, PerRunCredentialsServeOneLineOnly) {
  Probe cmd;
  ASSERT_TRUE(cmd.parse({"vlt://bucket"}, clients_));
  EXPECT_EQ(cmd.seen->ak, "FILE-AK");
  ASSERT_TRUE(cmd.parse({"-i=RUN-AK", "-k=RUN-SK", "-e=http://run", "vlt://bucket"}, clients_));
  EXPECT_EQ(cmd.seen->ak, "RUN-AK");
  EXPECT_EQ(cmd.seen->endpoint, "http://run");
  EXPECT_EQ(Config().configMap["endpoint"], "http://file") << "the process's configuration stays the file's";
  ASSERT_TRUE(cmd.parse({"vlt://bucket"}, clients_));
  EXPECT_EQ(cmd.seen->ak, "FILE-AK") << "the next line goes back to the file's credentials";
  EXPECT_EQ(cmd.seen->endpoint, "http://file");
}

TEST_F(CommandTest, NewKeysWithTheSameConfigReachTheClient) {
  Probe cmd;
  const std::string other = "-config=" + (dir_ / "other.cfg");
  ASSERT_TRUE(cmd.parse({other, "-i=A1", "-k=S1", "vlt://bucket"}, clients_));
  EXPECT_EQ(cmd.seen->ak, "A1");
  ASSERT_TRUE(cmd.parse({other, "-i=A2", "-k=S2", "vlt://bucket"}, clients_));
  EXPECT_EQ(cmd.seen->ak, "A2");
  EXPECT_EQ(cmd.seen->sk, "S2");
  ASSERT_TRUE(cmd.parse({"vlt://bucket"}, clients_));
  EXPECT_EQ(cmd.seen->ak, "FILE-AK") << "back to the start-up file";
}

TEST_F(CommandTest, OptionsAfterThePositionalWords) {
  Probe cmd;
  ASSERT_TRUE(cmd.parse({"vlt://bucket", "folder", "-config=" + (dir_ / "other.cfg")}, clients_));
  EXPECT_EQ(cmd.seen->endpoint, "http://other");
  EXPECT_EQ(cmd.args, (std::vector<std::string>{"vlt://bucket", "folder", "-config=" + (dir_ / "other.cfg")}));
  testing::internal::CaptureStdout();
  auto r = cmd.parse({"vlt://bucket", "-e"}, clients_);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
  EXPECT_EQ(r.error().Error(), "Error: The config Endpoint is not set correctly!");
  EXPECT_EQ(out, "") << "the run loop prints it";
}

TEST_F(CommandTest, MissingCredentialsAndTheAutomaticChoice) {
  testing_support::WriteFile(dir_ / "empty.cfg", "endpoint=http://e\nutilLogPath=\nsdkLogPath=\n");
  Probe cmd;
  testing::internal::CaptureStdout();
  auto r = cmd.parse({"-config=" + (dir_ / "empty.cfg"), "vlt://bucket"}, clients_);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the run loop prints it";
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
  EXPECT_EQ(r.error().Error(), "Warn: Please set ak, sk and endpoint in the configuration file!");

  testing_support::WriteFile(dir_ / "auto.cfg", "autoChooseSecurityProvider=true\nendpoint=http://file\n"
                                                "utilLogPath=\nsdkLogPath=\n");
  ASSERT_TRUE(cmd.parse({"-config=" + (dir_ / "auto.cfg"), "-e=http://run", "-proxy-url=http://proxy:1", "vlt://b"}, clients_));
  EXPECT_EQ(cmd.seen->endpoint, "http://run") << "per-run endpoint and proxy apply with the automatic choice";
  EXPECT_EQ(cmd.seen->proxyUrl, "http://proxy:1");
  EXPECT_TRUE(cmd.seen->autoChooseSecurityProvider);
}

// A failure that carries its text is printed once, by the dispatcher, after
// whatever the command printed before it failed.
TEST_F(CommandTest, TheDispatcherPrintsAFailureOnce) {
  testing::internal::CaptureStdout();
  auto r = runCommand({"no-such-word"}, clients_, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: No such command: \"no-such-word\", please try \"help\" for more information!\n");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
}

TEST_F(CommandTest, FastFailThreshold) {
  Probe cmd;
  testing_support::WriteFile(dir_ / "ff.cfg", "ak=a\nsk=s\nendpoint=http://e\nfastFailThreshold=x\nutilLogPath=\n"
                                              "sdkLogPath=\n");
  ASSERT_TRUE(cmd.parse({"-config=" + (dir_ / "ff.cfg"), "vlt://b"}, clients_));
  EXPECT_EQ(cmd.threshold, -1);
  ASSERT_TRUE(cmd.parse({"vlt://b"}, clients_));
  EXPECT_EQ(cmd.threshold, 5);
}

TEST_F(CommandTest, ColourOfTheProgressElementsFollowsTheLoadedConfiguration) {
  testing_support::WriteFile(dir_ / "colour.cfg", "ak=a\nsk=s\nendpoint=http://e\ncolorfulProgress=true\n"
                                                  "utilLogPath=\nsdkLogPath=\n");
  progress::InitCustomizeElements(false);
  progress::Context counters;
  counters.FinishedCount = 1;
  counters.TotalCount = 10;
  Probe cmd;
  ASSERT_TRUE(cmd.parse({"-config=" + (dir_ / "colour.cfg"), "vlt://b"}, clients_));
  EXPECT_EQ(progress::ColourCode("tpsBarColor", counters), 31);
  ASSERT_TRUE(cmd.parse({"vlt://b"}, clients_));
  EXPECT_EQ(progress::ColourCode("tpsBarColor", counters), 37) << "a file without the key draws without colour";
}

// The run's payer is the command line's, one typed after the URL included:
// the whole line is parsed before the run starts.
struct PayerArgs {
  LineWords url;
};
common::Result<> RunPayer(const PayerArgs& args, RunContext& ctx) {
  g_seen.payer = ctx.payer;
  auto url = CheckedUrl(args.url, ctx);
  if (!url) return common::Fail(url.error());
  g_seen.url = *url;
  return {};
}
const CommandSpec kPayerProbe{
    .word = "cat", .options = {&shared::kPayer}, .words = UrlIn<&PayerArgs::url>(), .run = RunPayer};

TEST_F(CommandTest, ThePayerTypedAfterTheUrlIsFinalWhenTheRunStarts) {
  g_seen = {};
  Command command(kPayerProbe);
  ASSERT_TRUE(command.parse({"vlt://bucket/k", "-payer=requester"}, clients_));
  EXPECT_EQ(g_seen.payer, "requester");
  EXPECT_EQ(g_seen.url, "vlt://bucket/k");
}

// Options typed after the URL land in the argument struct before the run;
// a word left over, or a bad option there, reaches the run as the URL's
// refusal, after the help page.
struct AfterUrlArgs {
  LineWords url;
  bool recursive = false;
  std::string method;
};
struct AfterUrlSeen {
  AfterUrlArgs args;
  std::string refusal;
  int helpPages = 0;
};
AfterUrlSeen g_afterUrl;
common::Result<> RunAfterUrl(const AfterUrlArgs& args, RunContext& ctx) {
  g_afterUrl.args = args;
  ctx.showHelp = [] { ++g_afterUrl.helpPages; };
  auto url = CheckedUrl(args.url, ctx);
  if (!url) g_afterUrl.refusal = url.error().Error();
  return {};
}
const OptionSpec kRecursive{.name = "r", .type = OptionType::Bool};
const OptionSpec kMethod{.name = "method", .type = OptionType::Text};
const CommandSpec kAfterUrlProbe{
    .word = "stat",
    .options = {On(kRecursive, &AfterUrlArgs::recursive), On(kMethod, &AfterUrlArgs::method)},
    .validateUrl = isBareBucketUrl,
    .words = UrlIn<&AfterUrlArgs::url>(),
    .run = RunAfterUrl};

TEST_F(CommandTest, OptionsAfterTheUrlAreParsedIntoTheArguments) {
  struct Case {
    std::vector<std::string> words;
    bool recursive;
    std::string method, refusal;
    int helpPages;
  } cases[] = {
      {{"vlt://bucket", "-r", "-method=get"}, true, "get", "", 0},
      {{"-method=put", "vlt://bucket", "-method", "get"}, false, "get", "", 0},
      {{"vlt://bucket", "-r", "stray", "word"}, true, "", "Invalid args \"[stray word]\", please refer to help doc", 1},
      {{"vlt://bucket", "-nope"}, false, "", "flag provided but not defined: -nope", 1},
      {{"vlt://bucket", "-method"}, false, "", "flag needs an argument: -method", 1},
      // A URL refused by the check: the words after it are not parsed.
      {{"vlt://Bucket/key", "-r"}, false, "", "cloud_url [vlt://Bucket/key] is not in well format", 0},
      {{"bucket", "-r"}, false, "", "cloud_url [bucket] is not in well format", 0},
      {{}, false, "", "Invalid args, please refer to help doc", 1},
  };
  for (const Case& c : cases) {
    g_afterUrl = {};
    Command command(kAfterUrlProbe);
    ASSERT_TRUE(command.parse(c.words, clients_));
    const std::string typed = ::testing::PrintToString(c.words);
    EXPECT_EQ(g_afterUrl.args.recursive, c.recursive) << typed;
    EXPECT_EQ(g_afterUrl.args.method, c.method) << typed;
    EXPECT_EQ(g_afterUrl.refusal, c.refusal) << typed;
    EXPECT_EQ(g_afterUrl.helpPages, c.helpPages) << typed;
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
