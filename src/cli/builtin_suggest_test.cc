/*
 * Runs whole command lines through ParseCompletion and AutoCompletion and compares the suggestion
 * texts, order included, with fixed lists. The fixture builds a new context with two profiles for
 * every line, so no typed parameter carries over to the next case. The station and the interactive
 * flag live outside that context: a test sets the station before it completes a line, and the
 * helper sets the flag around each run. The texts are taken before a printer filters them by the
 * current word.
 */
#include "cli/builtin_suggest.h"

#include <gtest/gtest.h>

#include "cli/completion_engine.h"
#include "config/testing_home.h"

namespace orvex::cli {
namespace {

using Texts = std::vector<std::string>;

class BuiltinCompletionTest : public config::testing::HomeTest {
 protected:
  // The suggestion texts for `line` with the cursor at its end.
  Texts Complete(std::string_view line, bool interactive = false) {
    // The flag outlives this call, so it goes back to false below; otherwise an interactive case
    // would change the lists of the cases after it.
    common::InteractiveFlag = interactive;
    // The size counts bytes, which is the unit ParseCompletion expects for the cursor.
    auto request = ParseCompletion(line, std::to_string(line.size()));
    EXPECT_TRUE(request.has_value()) << line;
    auto ctx = model::NewContext();
    auto conf = std::make_shared<config::Conf>();
    conf->Configuration = std::make_shared<config::configuration>();
    // Added out of alphabetical order, so that "alpha" before "zeta" in the expected values shows
    // sorting and not configuration order.
    for (const char* name : {"zeta", "alpha"}) conf->Configuration->Profiles.emplace_back(name);
    conf->Configuration->CurrentProfile = "zeta";
    conf->Configuration->BindProfiles();
    ctx->Command->Conf = conf;
    Texts texts;
    for (const Suggest& s : AutoCompletion(*request, *ctx)) texts.push_back(s.Text);
    common::InteractiveFlag = false;
    return texts;
  }
};

TEST_F(BuiltinCompletionTest, OperationsOptionsAndValues) {
  config::SetStationForTest("cn");
  static const struct {
    // The end of the line picks the branch: a trailing blank gives an empty current word, "--"
    // asks for option names and "--name=" for values. "orvex a b c " has three positional words, a
    // number for which AutoCompletion sets no service, so nothing is offered.
    std::string_view line;
    bool interactive;
    Texts want;
  } cases[] = {
      {"orvex configure ", false, {"init", "set", "list", "show", "delete", "test", "clear", "sso"}},
      {"orvex configure ", true, {"set", "list", "show", "delete", "test", "clear", "sso"}},
      {"orvex meta ", false, {"download", "clear"}},
      {"orvex version ", false, {}},
      {"orvex vlt ", false, {}},
      {"orvex configure init ", false, {}},
      {"orvex log show ", false, {}},
      {"orvex configure delete --", false, {"--cli-profile", "--cli-custom", "--cli-custom-key"}},
      {"orvex configure show --", false, {"--cli-profile", "--cli-custom", "--cli-output", "--cli-query",
                                          "--cli-output-num"}},
      {"orvex configure show --cli-output-rows=3 --", false, {}},
      {"orvex configure set --profile=p --", false, {}},
      {"orvex configure set --cli-custom=true --", false, {"--cli-profile"}},
      {"orvex configure set --cli-custom=\"true\" --", false, {"--cli-profile"}},
      {"orvex configure set --cli-custom=", true, {"--cli-custom=\"false\""}},
      {"orvex log set --level=", false, {"--level=\"error\"", "--level=\"info\"", "--level=\"warning\""}},
      {"orvex configure set --cli-profile=", false, {"--cli-profile=\"alpha\"", "--cli-profile=\"zeta\""}},
      {"orvex configure set --profile=", false, {}},
      {"orvex update --", false, {"--cli-skip-secure-verify", "--cli-profile", "--cli-read-timeout",
                                  "--cli-connect-timeout"}},
      {"orvex update --cli-profile=alpha --", false, {"--cli-skip-secure-verify", "--cli-read-timeout",
                                                  "--cli-connect-timeout"}},
      {"orvex --", false, {"--help", "--debug"}},
      {"orvex --debug --", false, {"--help"}},
      {"orvex --help --", false, {}},
      {"orvex --cli-output=", false, {}},
      {"orvex --cli-region=r1 q", false, {}},
      {"orvex a b c ", false, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Complete(c.line, c.interactive), c.want) << c.line;
}

TEST_F(BuiltinCompletionTest, SetOptionsFollowTheEdition) {
  static const struct {
    const char* station;
    bool xAuthToken, localDea, sso;
  } cases[] = {{"cn", false, true, true}, {"intl", false, false, true}, {"europe", true, false, false}};
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    const Texts texts = Complete("orvex configure set --");
    auto has = [&](std::string_view t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    // The profile option comes first whatever the station, while the options checked below come
    // and go with it.
    EXPECT_EQ(texts.front(), "--cli-profile") << c.station;
    EXPECT_EQ(has("--cli-x-auth-token"), c.xAuthToken) << c.station;
    EXPECT_EQ(has("--cli-local-dea"), c.localDea) << c.station;
    EXPECT_EQ(has("--cli-sso-start-url"), c.sso) << c.station;
  }
}

TEST_F(BuiltinCompletionTest, ModeValuesAreTheShownModes) {
  config::SetStationForTest("europe");
  // The sort compares bytes, so the capitals of "AKSK" come before the lower-case names.
  EXPECT_EQ(Complete("orvex configure set --cli-mode="),
            (Texts{"--cli-mode=\"AKSK\"", "--cli-mode=\"agency\"", "--cli-mode=\"qvmAgency\"", "--cli-mode=\"token\""}));
}

TEST_F(BuiltinCompletionTest, FirstWordListsBuiltinsWithoutServices) {
  config::SetStationForTest("intl");
  // No cache and no reachable metadata service: the built-in commands alone.
  const Texts texts = Complete("orvex ");
  EXPECT_EQ(texts, (Texts{"auto-complete", "configure", "log", "meta", "update", "version", "vlt"}));
  // The same station in interactive mode differs by one entry: "vlt" is left out.
  EXPECT_EQ(Complete("orvex ", true), (Texts{"auto-complete", "configure", "log", "meta", "update", "version"}));
}

}  // namespace
}  // namespace orvex::cli
