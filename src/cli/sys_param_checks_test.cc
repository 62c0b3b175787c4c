/*
 * Runs two table-driven tests over the option checks used in completion. The first feeds typed
 * key, value and candidate triples to isConflictParam, and the second fills a context with typed
 * options and asks checkSysParamLegal for a verdict. Failure messages carry the inputs, so a
 * broken row can be found from the output.
 */
#include "cli/sys_param_checks.h"

#include <gtest/gtest.h>

namespace orvex::cli {
namespace {

// For a typed cli-custom the value decides what is excluded: "true", with or without quotes, rules
// out cli-mode but not cli-profile, while "false" rules out cli-profile.
TEST(SysParamChecks, ConflictsBetweenTypedAndOfferedOptions) {
  static const struct {
    const char* key;
    const char* value;
    const char* candidate;
    bool conflict;
  } cases[] = {
      {"cli-region", "r", "cli-region", true},
      {"--HELP", "", "help", true},
      {"-Y", "", "-y", true},
      {"cli-access-key", "a", "cli-username", true},
      {"access-key", "a", "cli-secret-key", false},
      {"cli-output-rows", "3", "cli-output-num", false},
      {"cli-output-cols", "3", "cli-json-filter", true},
      {"X-Auth-Token", "t", "cli-source-profile", true},
      {"cli-custom", "true", "cli-profile", false},
      {"cli-custom", "\"true\"", "cli-profile", false},
      {"cli-custom", "true", "cli-mode", true},
      {"cli-custom", "false", "cli-profile", true},
      {"cli-custom", "false", "cli-query", false},
      {"cli-profile", "p", "cli-mode", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isConflictParam(c.key, c.value, c.candidate), c.conflict) << c.key << " " << c.candidate;
}

TEST(SysParamChecks, TypedOptionsMustBeAllowed) {
  static const struct {
    std::vector<std::string> typed;
    std::string current;
    std::vector<std::string> allowed;
    bool legal;
  } cases[] = {
      {{"--HELP", "-y", "--debug"}, "", {"help", "debug"}, true},
      {{"cli-region"}, "", {"help", "debug"}, false},
      {{}, "--cli-region=r", {"help", "debug"}, false},
      {{"cli-profile"}, "", {"profile", "mode"}, true},
      {{"profile"}, "", {"profile", "mode"}, false},  // a short name typed is not its long form
      {{"cli-output-rows"}, "", {"output-rows", "custom"}, false},  // never offered, never allowed
  };
  for (const auto& c : cases) {
    // Each row gets a fresh context, because checkSysParamLegal enters a current word such as
    // "--cli-region=r" in InputParams and would otherwise carry it into the next row.
    auto ctx = model::NewContext();
    for (const std::string& key : c.typed) ctx->InputParams[key] = common::MakeInputParam("v");
    Complete request{c.current, {}, {}};
    EXPECT_EQ(checkSysParamLegal(request, *ctx, c.allowed), c.legal) << c.current << c.typed.size();
  }
}

}  // namespace
}  // namespace orvex::cli
