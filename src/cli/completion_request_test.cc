#include "cli/completion_request.h"

#include <sstream>

#include <gtest/gtest.h>

namespace orvex::cli {
namespace {

struct ParseCase {
  const char* line;
  const char* point;
  bool present;
  std::string current;
  std::vector<std::string> args;
  std::vector<std::string> parameter;
};

TEST(CompletionRequest, ParsesLineAndPoint) {
  const ParseCase cases[] = {
      {"orvex ", "6", true, "", {}, {}},
      {"orvex", "5", true, "", {}, {}},
      {"orvex qvm", "3", true, "", {}, {}},
      {"orvex qvm", "99", true, "qvm", {}, {}},
      {"orvex qvm", "+7", true, "q", {}, {}},
      {"orvex qvm", "-1", true, "", {}, {}},
      {"orvex qvm", "x", false, "", {}, {}},
      {"orvex qvm", "", false, "", {}, {}},
      {"", "0", false, "", {}, {}},
      {"orvex qvm ListServers --limit=1 --cli-re", "99", true, "--cli-re", {"qvm", "ListServers"}, {"--limit=1"}},
      {"orvex --debug qvm --a=1 op --x", "99", true, "--x", {"qvm", "op"}, {"--a=1", "--debug"}},
  };
  for (const auto& c : cases) {
    auto got = ParseCompletion(c.line, c.point);
    ASSERT_EQ(got.has_value(), c.present) << c.line << " @" << c.point;
    if (!got) continue;
    EXPECT_EQ(got->CurrentArgs, c.current) << c.line;
    EXPECT_EQ(got->Args, c.args) << c.line;
    EXPECT_EQ(got->Parameter, c.parameter) << c.line;
  }
}

TEST(CompletionRequest, SplitsWordsWithQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"orvex qvm \"a b", {"orvex", "qvm", "\"a b"}},
      {"a  b", {"a", "b"}},
      {"a ", {"a", ""}},
      {"x \\\" y", {"x", "\\\"", "y"}},          // one backslash: the quote does not open
      {"x \\\\\" y\"", {"x", "\\\\\" y\""}},      // two backslashes: it does
      {"\\\" y", {"\\\"", "y"}},                  // backslash at offset 0
      {std::string("a\xff b"), {"a\xEF\xBF\xBD", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseLineForAutoCompletion(c.line, c.line.size()), c.words) << c.line;
}

TEST(CompletionRequest, ShellPrinterFiltersAndCutsAtEquals) {
  const std::vector<Suggest> list = {{"--cli-region=\"region-1\"", "d"}, {"--x=a=b", ""}, {"--other", ""}};
  struct Case {
    const char* word;
    const char* want;
  } cases[] = {
      {"--CLI-region=\"r", "\"region-1\"\n"},
      {"--x=", "a\n"},
      {"--o", "--other\n"},
      {"", "--cli-region=\"region-1\"\n--x=a=b\n--other\n"},
      {"zzz", ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    PrintAutoComplete(out, list, c.word);
    EXPECT_EQ(out.str(), c.want) << c.word;
  }
}

TEST(CompletionRequest, ToolkitPrinter) {
  std::ostringstream empty, none, some;
  PrintAutoCompleteForToolKit(empty, {}, "");
  EXPECT_EQ(empty.str(), "");
  PrintAutoCompleteForToolKit(none, {{"abc", "x"}}, "zz");
  EXPECT_EQ(none.str(), "null\n");
  PrintAutoCompleteForToolKit(some, {{"--a=<b>", "d&e"}, {"--b", "x"}}, "--a=");
  EXPECT_EQ(some.str(), "[{\"Text\":\"\\u003cb\\u003e\",\"Description\":\"d\\u0026e\"}]\n");
}

TEST(CompletionRequest, SortOrder) {
  std::vector<Suggest> list = {{"b", ""}, {"a", ""}, {"z", "(required) z"}, {"--cli-region", ""}};
  sortPromptSuggest(list);
  std::vector<std::string> texts;
  for (auto& s : list) texts.push_back(s.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"--cli-region", "z", "a", "b"}));
}

TEST(CompletionRequest, QuoteRoundTrip) {
  const std::string values[] = {"plain", "with \"quote\" and \\", "tab\tnl\n", "中文", std::string("\x01\x7f", 2)};
  for (const auto& v : values) EXPECT_EQ(UnquoteValue(QuoteValue(v)), v) << v;
  EXPECT_EQ(QuoteValue("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(UnquoteValue("`raw`"), "raw");
  EXPECT_EQ(UnquoteValue("'x'"), "x");
  EXPECT_EQ(UnquoteValue("'xy'"), "'xy'");
  EXPECT_EQ(UnquoteValue("not quoted"), "not quoted");
  EXPECT_EQ(UnquoteValue("\"bad\\q\""), "\"bad\\q\"");
}

}  // namespace
}  // namespace orvex::cli
