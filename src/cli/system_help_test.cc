/*
 * Checks the printed system help as a whole, for several editions and for a failing service list.
 * The fixture sends console output and the context's writer into one string stream, so the tests
 * see styled and plain text in the order printed. It replaces the online service source and the
 * terminal width with fixed answers, which makes the layout predictable. These settings are
 * process-wide, so the fixture puts them back after each test.
 */
#include "cli/system_help.h"

#include <sstream>

#include <gtest/gtest.h>

#include "cli/service_match.h"
#include "common/console.h"
#include "common/editions.h"
#include "common/run_flags.h"
#include "config/param_tables.h"
#include "util/terminal_size.h"

namespace orvex::cli {
namespace {

class SystemHelpTest : public ::testing::Test {
 protected:
  // Colors are off and the language is fixed because the expectations compare literal English
  // text.
  void SetUp() override {
    common::SetConsoleStream(&out_);
    common::SetAnsiColor(false);
    common::MessageLanguage = "en";
    common::InteractiveFlag = false;
    // No known terminal width makes the service list fall back to one name per line, the form the
    // expected texts use.
    util::SetTerminalColumnsSource([]() -> std::optional<int> { return std::nullopt; });
    MatchSourcesSlot().onlineServices = [this]()
        -> common::Result<resource::LookupResult<std::vector<resource::ServiceDefinition>>> {
      // The flag is read when the source is called, so a test can set it after SetUp has run.
      if (servicesFail_) return common::Fail(common::ApiExplorerTagError(std::string("list failed")));
      // The list is unsorted and holds an empty and a repeated name, so the expected "CMP, QVM"
      // covers skipping, removal of duplicates and sorting together.
      return resource::LookupResult<std::vector<resource::ServiceDefinition>>{
          {{{"QVM", "d"}, "", false}, {{"", "d"}, "", false}, {{"CMP", "d"}, "", false}, {{"QVM", "d"}, "", false}},
          true};
    };
    ctx_.Command = model::NewCommand();
    ctx_.Write = &out_;
  }
  void TearDown() override {
    // The installed source captures `this`; left in place it would point to a destroyed fixture
    // once the test ends.
    ResetMatchSources();
    util::SetTerminalColumnsSource(nullptr);
    common::SetConsoleStream(nullptr);
    config::SetStationForTest("");
    common::InteractiveFlag = false;
  }
  std::string Help(bool full) {
    // Clearing the buffer first lets a test call this twice and get each help text separately.
    out_.str("");
    ctx_.Command->SetHelp(full);
    SystemHelp(ctx_);
    return out_.str();
  }

  std::ostringstream out_;
  model::Context ctx_;
  bool servicesFail_ = false;
};

// The parts of `text` between `from` and `to` (exclusive).
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  // The result begins with `from` itself and stops before `to`. If `to` is not found the rest of
  // the text is returned, and a missing `from` gives a marker that shows up in the failed
  // comparison.
  const size_t a = text.find(from);
  if (a == std::string::npos) return "<" + from + " missing>";
  const size_t b = text.find(to, a + from.size());
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

TEST_F(SystemHelpTest, ShortHelp) {
  config::SetStationForTest("cn");
  const std::string out = Help(false);
  EXPECT_EQ(Between(out, "Usage:", "Common options:"),
            "Usage:\n  orvex [options] <service> <operation> [--param1=paramValue1 --param2=paramValue2  ...]\n\n"
            "Sample:\n  orvex QVM NovaListServers --cli-region=xxx\n\n"
            "System commands:\n  configure | update | meta | version | auto-complete | log | template | vlt\n\n");
  EXPECT_EQ(Between(out, "Common options:", "Available services:"),
            "Common options:\n  --help                    Display help information.\n"
            "  --debug                   Print debugging information.\n"
            "  --interactive             Enter the interactive mode, which prompts you while you build commands.\n"
            "\n");
  EXPECT_EQ(Between(out, "Available services:", "For details"),
            "Available services:\n  CMP\n  QVM\n\n"
            "If this is your first time here, run `orvex configure init` to initialize configurations.\n\n"
            "Run `orvex --help` for the Parvex operation guide. Run `orvex --interactive` for the interactive "
            "prompt for building commands.\n\n");
  // One of the two closing line breaks belongs to the text, the other is added by Infoln.
  EXPECT_TRUE(out.ends_with("For details, visit '" + common::GetSupportUrl(common::docProductIntro, "cn") +
                            "'.\n\n"))
      << out;
  EXPECT_LT(out.find("Version"), out.find("Usage:"));
}

TEST_F(SystemHelpTest, FullHelp) {
  config::SetStationForTest("cn");
  const std::string shortHelp = Help(false);
  const std::string out = Help(true);
  EXPECT_GT(shortHelp.size(), 0u);
  const std::string options = Between(out, "Options:", "System commands:");
  // The trailing space ends the option name, so a longer option with the same beginning cannot
  // satisfy the check.
  for (const char* shown : {"--help ", "--dryrun ", "--cli-region ", "--cli-waiter ", "--cli-x-project-id "}) {
    EXPECT_NE(options.find(std::string("  ") + shown), std::string::npos) << shown;
  }
  // "--cli-domain " needs its trailing space, because "--cli-domain-id" is still listed and
  // contains the shorter name.
  for (const char* hidden : {"--cli-x-auth-token", "--cli-username", "--cli-password", "--cli-domain ",
                             "--cli-output-rows", "--cli-json-filter"}) {
    EXPECT_EQ(options.find(hidden), std::string::npos) << hidden;
  }
  const std::string commands = Between(out, "System commands:", "Available services:");
  EXPECT_NE(commands.find("  configure           Configuration management"), std::string::npos) << commands;
  EXPECT_NE(commands.find("  vlt                 Object Storage Service."), std::string::npos) << commands;
  EXPECT_EQ(out.find("If this is your first time"), std::string::npos);
}

TEST_F(SystemHelpTest, EditionsAndTheInteractiveShell) {
  // The rows show that template needs cn, while vlt needs cn or intl and disappears in the
  // interactive shell.
  struct Case {
    const char* station;
    bool interactive;
    const char* words;
    size_t hiddenOptions;
  } cases[] = {
      {"cn", true, "  configure | update | meta | version | auto-complete | log | template\n", 4},
      {"intl", false, "  configure | update | meta | version | auto-complete | log | vlt\n", 4},
      {"europe", false, "  configure | update | meta | version | auto-complete | log\n", 0},
      {"cloud", false, "  configure | update | meta | version | auto-complete | log\n", 0},
  };
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    common::InteractiveFlag = c.interactive;
    const std::string out = Help(false);
    EXPECT_NE(out.find("System commands:\n" + std::string(c.words) + "\n"), std::string::npos) << c.station << out;
    size_t hidden = 0;
    // Only names in the full list count, so cn and intl give 4: cli-x-auth-token, cli-username,
    // cli-password and cli-domain. The output options hidden everywhere are not in that list,
    // hence 0 for the other editions.
    for (const std::string& name : getSysParams()) hidden += isHiddenOption(name);
    EXPECT_EQ(hidden, c.hiddenOptions) << c.station;
  }
}

TEST_F(SystemHelpTest, ServiceListFailureIsPrintedInPlace) {
  servicesFail_ = true;
  const std::string out = Help(false);
  // Matching the text after the error as well proves that the help goes on once the list has
  // failed.
  EXPECT_NE(out.find("Available services:\n[APIE_ERROR]list failed\n\nIf this is your first time"), std::string::npos)
      << out;
}

}  // namespace
}  // namespace orvex::cli
