#include "cli/startup_checks.h"

#include <gtest/gtest.h>

#include "common/messages.h"

namespace orvex::cli {
namespace {

TEST(StartupChecks, ShufflePullsPositionalWordsFront) {
  struct Case {
    std::vector<std::string> in, want;
  } cases[] = {
      {{"orvex", "--a=1", "--b=2", "--c=3", "Svc"}, {"orvex", "Svc", "--b=2", "--c=3", "--a=1"}},
      {{"orvex", "--a=1", "Svc", "--b=2", "Op"}, {"orvex", "Svc", "Op", "--b=2", "--a=1"}},
      {{"orvex", "--HELP", "Svc"}, {"orvex", "Svc", "--HELP"}},
  };
  for (auto& c : cases) {
    ShuffleInputParams(c.in);
    EXPECT_EQ(c.in, c.want) << c.want.back();
  }
}

TEST(StartupChecks, Duplicates) {
  struct Case {
    std::vector<std::string> words;
    const char* key;  // nullptr: passes
  } cases[] = {
      {{"orvex", "--region=a", "--region=b"}, "RESERVED_PARAM_DUPLICATE_ERROR"},
      {{"orvex", "--cli-region=a", "--cli-region=b"}, "RESERVED_PARAM_WITH_CLI_DUPLICATE_ERROR"},
      {{"orvex", "--foo=1", "--foo=2"}, "PARAM_DUPLICATE_ERROR"},
      {{"orvex", "--Foo=1", "--foo=2"}, nullptr},
      {{"orvex", "--help", "--help"}, "PARAM_DUPLICATE_ERROR"},
      {{"orvex", "-y", "-y"}, nullptr},
      {{"orvex", "--a=x -b", "--c=1"}, "SPECIAL_QUOTE_ERROR"},
      {{"orvex", "--c=1", "--z=x -b"}, "SPECIAL_QUOTE_ERROR"},
      {{"--a=x -b"}, nullptr},
  };
  for (const auto& c : cases) {
    auto r = CheckDuplicateParam(c.words);
    EXPECT_EQ(r.has_value(), c.key == nullptr) << c.words.back();
    if (!r && c.key) {
      EXPECT_EQ(r.error().errTag, common::ErrTag::Use) << c.words.back();
      // The message text must come from the named key (prefix up to its first placeholder).
      std::string text = common::GetMessage(c.key);
      std::string prefix = text.substr(0, text.find("%s"));
      EXPECT_EQ(r.error().errMessage.substr(0, prefix.size()), prefix) << c.words.back();
    }
  }
}

TEST(StartupChecks, CompletionPreCheck) {
  EXPECT_TRUE(checkCompParamFormatAndDup({"", {}, {"--a=1"}}));
  EXPECT_FALSE(checkCompParamFormatAndDup({"", {}, {"--a"}}));
  EXPECT_TRUE(checkCompParamFormatAndDup({"", {}, {"--help", "--a"}}));
  EXPECT_TRUE(checkCompParamFormatAndDup({"", {}, {"--a", "--help"}}));  // --help typed after a bad word
  EXPECT_FALSE(checkCompParamFormatAndDup({"--a=2", {}, {"--a=1"}}));
}

}  // namespace
}  // namespace orvex::cli
