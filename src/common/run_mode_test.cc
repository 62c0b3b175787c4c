/*
 * Runs the start-up readers against tables of command words and against environment variables set
 * in the test process. Flags and environment are shared by the whole process, so each case sets
 * what it depends on.
 */
#include "common/run_mode.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "common/run_flags.h"

namespace orvex::common {
namespace {

TEST(RunMode, ScansWholeWordsIgnoringCase) {
  struct Case {
    std::vector<std::string> args;
    bool debug, dryrun, yes;
  } cases[] = {
      {{"orvex", "--DEBUG"}, true, false, false},
      {{"orvex", "--debug=1"}, false, false, false},
      {{"-y", "svc"}, false, false, true},  // element 0 counts too
      {{"orvex", "-yes"}, false, false, false},
      {{"orvex", "--DryRun", "-Y", "--debug"}, true, true, true},
  };
  for (const auto& c : cases) {
    SetCLIWorkMode(c.args);
    EXPECT_EQ(DebugFlag, c.debug) << c.args.back();
    EXPECT_EQ(DryRunFlag, c.dryrun) << c.args.back();
    EXPECT_EQ(YesFlag, c.yes) << c.args.back();
    EXPECT_EQ(c.args.size() > 0, true);
  }
  // An empty scan switches off the three flags that the last case turned on.
  SetCLIWorkMode({});
}

TEST(RunMode, LanguageFromLocaleVariables) {
  struct Case {
    const char *all, *messages, *lang, *want;
  } cases[] = {
      {"", "", "zh_CN.UTF-8", "cn"},
      {"", "", "zh_TW.UTF-8", "en"},
      {"C", "", "zh_CN.UTF-8", "en"},
      {"", "zh_CN.UTF-8", "en_US.UTF-8", "cn"},
      {"", "", "", "en"},
  };
  // An empty value counts as missing here. In the third case LC_ALL is "C", which is non-empty, so
  // it decides and the Chinese LANG is not looked at.
  for (const auto& c : cases) {
    setenv("LC_ALL", c.all, 1);
    setenv("LC_MESSAGES", c.messages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(GetOsLang(), c.want) << c.all << "|" << c.messages << "|" << c.lang;
  }
}

TEST(RunMode, ConfigureAndStack) {
  EXPECT_TRUE(IsConfigureCommand({"orvex", "CONFIGURE"}));
  EXPECT_FALSE(IsConfigureCommand({"orvex"}));
  // STACK is compared exactly, unlike the command words.
  setenv("STACK", "Orvex-Toolkit", 1);
  EXPECT_FALSE(CheckOrvexToolkit());
  setenv("STACK", "orvex-toolkit", 1);
  EXPECT_TRUE(CheckOrvexToolkit());
  setenv("STACK", "tarnwick", 1);
  EXPECT_TRUE(CheckTarnwick());
  unsetenv("STACK");
}

}  // namespace
}  // namespace orvex::common
