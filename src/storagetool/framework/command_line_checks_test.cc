#include "storagetool/framework/command_line_checks.h"

#include <gtest/gtest.h>

#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::framework {
namespace {

struct Parsed {
  bool recursive = false;
  std::string method;
  LineWords words;
};

bool BothCloudUrls(const CommandSpec&, const std::vector<std::string>& typed) {
  return typed[0].starts_with("vlt://") && typed[1].starts_with("vlt://");
}

// The words of `typed` for a command of `shape`, with -r and -method declared.
Parsed Parse(const CommandSpec& spec, const std::vector<std::string>& typed) {
  Parsed out;
  FlagSet flags;
  flags.Bool(&out.recursive, "r", false, "");
  flags.String(&out.method, "method", "", "");
  out.words = ParseWords(spec, flags, typed);
  return out;
}

std::string RestText(const LineWords& w) { return w.rest ? w.rest->error.Error() : ""; }

TEST(ParseWordsTest, OptionsAfterTheLeadingWordsAndTheirRefusals) {
  const CommandSpec url{.word = "u", .words = UrlIn<&Parsed::words>()};
  const CommandSpec two{.word = "t", .words = WordsIn<&Parsed::words>(2, BothCloudUrls)};
  const CommandSpec bare{.word = "b", .words = WordsIn<&Parsed::words>(1, nullptr, true)};
  const CommandSpec none{.word = "n", .words = WordsIn<&Parsed::words>()};
  struct Case {
    const CommandSpec* spec;
    std::vector<std::string> typed;
    bool recursive;
    std::string method, rest;
  } cases[] = {
      {&url, {"vlt://b/k", "-r", "-method=get"}, true, "get", ""},
      {&url, {"vlt://b/k", "x", "-r"}, false, "", "Invalid args \"[x -r]\", please refer to help doc"},
      {&url, {"vlt://b/k", "-r", "x", "y"}, true, "", "Invalid args \"[x y]\", please refer to help doc"},
      {&url, {"vlt://b/k", "-bad"}, false, "", "flag provided but not defined: -bad"},
      // A refused URL: what follows it is not parsed.
      {&url, {"vlt://", "-r"}, false, "", ""},
      {&url, {"local", "-r"}, false, "", ""},
      {&two, {"vlt://a", "vlt://b", "-method", "put"}, false, "put", ""},
      {&two, {"vlt://a", "local", "-r"}, false, "", ""},
      {&two, {"vlt://a"}, false, "", ""},
      {&bare, {"folder", "-r", "left"}, true, "", "Invalid args, please refer to help doc"},
      {&none, {"word", "-r"}, false, "", ""},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(*c.spec, c.typed);
    const std::string typed = ::testing::PrintToString(c.typed);
    EXPECT_EQ(p.words.typed, c.typed) << typed;
    EXPECT_EQ(p.recursive, c.recursive) << typed;
    EXPECT_EQ(p.method, c.method) << typed;
    EXPECT_EQ(RestText(p.words), c.rest) << typed;
    if (p.words.rest) {
      EXPECT_TRUE(p.words.rest->helpFirst) << typed;
    }
  }
}

TEST(ParseWordsTest, TheUrlOrItsRefusal) {
  const CommandSpec url{.word = "u", .words = UrlIn<&Parsed::words>()};
  const CommandSpec withoutUrl{.word = "w", .runsWithoutUrl = true, .words = UrlIn<&Parsed::words>()};
  struct Case {
    const CommandSpec* spec;
    std::vector<std::string> typed;
    std::string url, refusal;
    bool helpFirst;
  } cases[] = {
      {&url, {"vlt://b/k"}, "vlt://b/k", "", false},
      {&url, {}, "", "Invalid args, please refer to help doc", true},
      {&url, {"vlt://"}, "", "cloud_url [vlt://] is not in well format", false},
      {&url, {"b/k", "x"}, "", "cloud_url [b/k] is not in well format", false},
      {&url, {"vlt://b/k", "x"}, "", "Invalid args \"[x]\", please refer to help doc", true},
      {&withoutUrl, {}, "", "", false},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(*c.spec, c.typed);
    const std::string typed = ::testing::PrintToString(c.typed);
    if (c.url.empty()) {
      ASSERT_FALSE(p.words.url) << typed;
      if (!c.refusal.empty()) {
        EXPECT_EQ(p.words.url.error().error.Error(), c.refusal) << typed;
      }
      EXPECT_EQ(p.words.url.error().helpFirst, c.helpFirst) << typed;
    } else {
      ASSERT_TRUE(p.words.url) << typed;
      EXPECT_EQ(*p.words.url, c.url) << typed;
    }
  }
  // Without a URL, a command that runs without one tells that by the kind.
  const Parsed none = Parse(withoutUrl, {});
  EXPECT_EQ(none.words.url.error().error.kind, common::ErrKind::EmptyArgs);
}

// The run reports a refusal where it checks the words: the help page first
// where it goes first; the caller prints the error.
TEST(ParseWordsTest, CheckedUrlShowsTheHelpPageFirst) {
  const CommandSpec url{.word = "u", .words = UrlIn<&Parsed::words>()};
  fakes::TestRun test;
  auto ctx = test.context();
  int helpPages = 0;
  ctx.showHelp = [&helpPages] { ++helpPages; };
  EXPECT_FALSE(CheckedUrl(Parse(url, {"vlt://b/k", "x"}).words, ctx));
  EXPECT_EQ(helpPages, 1);
  EXPECT_FALSE(CheckedUrl(Parse(url, {"b/k"}).words, ctx));
  EXPECT_EQ(helpPages, 1);
  EXPECT_TRUE(CheckedRest(Parse(url, {"vlt://b/k", "-r"}).words, ctx));
  EXPECT_FALSE(CheckedRest(Parse(url, {"vlt://b/k", "-r", "x"}).words, ctx));
  EXPECT_EQ(helpPages, 2);
}

}  // namespace
}  // namespace orvex::storagetool::framework
