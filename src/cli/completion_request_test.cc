/*
 * Tests the splitting of lines, the cursor conversion, the two printers, the sort order and the
 * unquoting through the public functions, mostly with tables of cases. Printers write into string
 * streams, so line ends and the difference between no output and "null" are checked too. Only the
 * cursor test touches the process environment, and it removes its variables at the end.
 */
#include "cli/completion_request.h"

#include <sstream>

#include <gtest/gtest.h>

#include "util/quote.h"

namespace orvex::cli {
namespace {

struct ParseCase {
  const char* line;
  const char* point;
  // False means that ParseCompletion returns nothing; the fields after it are then not compared.
  bool present;
  std::string current;
  std::vector<std::string> args;
  std::vector<std::string> parameter;
};

TEST(CompletionRequest, ParsesLineAndPoint) {
  // Positions count bytes from the start of the line: "3" cuts inside the program name and leaves
  // an empty request, "+7" keeps "orvex q", and "99" is cut back to the line's length.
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
    // The assertion ends the test on a mismatch, so the fields below are read only from a request
    // that exists.
    ASSERT_EQ(got.has_value(), c.present) << c.line << " @" << c.point;
    if (!got) continue;
    EXPECT_EQ(got->CurrentArgs, c.current) << c.line;
    EXPECT_EQ(got->Args, c.args) << c.line;
    EXPECT_EQ(got->Parameter, c.parameter) << c.line;
  }
}

TEST(CompletionRequest, SplitsWordsWithQuotes) {
  struct Case {
    // The C++ escapes hide the real input: "x \\\" y" stands for x \" y, with one backslash before
    // the quote.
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
      {"x --v='$(a b)' y", {"x", "--v='$(a b)'", "y"}},  // single quotes hold blanks
      {"x '\"a b' \"'\"", {"x", "'\"a b'", "\"'\""}},  // each quote is literal inside the other
  };
  for (const auto& c : cases) EXPECT_EQ(parseLineForAutoCompletion(c.line, c.line.size()), c.words) << c.line;
}

TEST(CompletionRequest, ShellPrinterFiltersAndCutsAtEquals) {
  // The region entry is found by a word in other capitals, and everything after its "=" is
  // printed, opening quote included.
  const std::vector<Suggest> list = {{"--cli-region=\"region-1\"", "d"}, {"--x=a=b", ""}, {"--other", ""}};
  struct Case {
    const char* word;
    const char* want;
  } cases[] = {
      {"--CLI-region=\"r", "\"region-1\"\n"},
      // bash splits at every "=": what follows the word's last one, the
      // rest of the value kept whole.
      {"--x=", "a=b\n"},
      {"--x=a=", "b\n"},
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

TEST(CompletionRequest, ShellPrinterOffersExpandingValuesInSingleQuotes) {
  // The second value holds a single quote as well as backticks and "!", so it needs the '\''
  // escape inside the new quotes. The third holds nothing that bash expands and keeps its double
  // quotes.
  const std::vector<Suggest> list = {{"--v=\"a$(id)\"", ""}, {"--w=\"it's `x`!\"", ""}, {"--z=\"safe\"", ""}};
  struct Case {
    const char* word;
    const char* want;
  } cases[] = {
      {"--v=", "'a$(id)'\n"},
      {"--v='a", "'a$(id)'\n"},
      {"--v=\"a", ""},
      {"--w=", "'it'\\''s `x`!'\n"},
      {"--z=", "\"safe\"\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    PrintAutoComplete(out, list, c.word);
    EXPECT_EQ(out.str(), c.want) << c.word;
  }
  // The reader of the completed line takes the single-quoted form back.
  EXPECT_EQ(UnquoteValue("'a$(id)'"), "a$(id)");
  EXPECT_EQ(UnquoteValue("'it'\\''s `x`!'"), "it's `x`!");
  EXPECT_EQ(UnquoteValue("'a'b'"), "'a'b'");
}

TEST(CompletionRequest, BashCursorInCharactersBecomesAByteOffset) {
  struct Case {
    const char* line;
    long long chars;
    // Each of the two Chinese characters takes 3 bytes: 9 characters are 6 + 2 + 1, which is 6 + 6
    // + 1 = 13 bytes. For position 20 the line has only 7 characters in 9 bytes, and the excess of
    // 13 gives 22.
    size_t bytes;
  } cases[] = {
      {"orvex a", 7, 7},
      {"orvex 中文 x", 9, 13},
      {"orvex 中文 x", 8, 12},
      {"orvex 中", 20, 22},  // beyond the line stays beyond it
      {"orvex \xff x", 8, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteOffsetOfChar(c.line, c.chars), c.bytes) << c.line << " " << c.chars;

  setenv("COMP_LINE", "orvex svc --name=名字 --re", 1);
  setenv("COMP_POINT", "24", 1);  // characters: the end of the line
  setenv("LC_ALL", "C.UTF-8", 1);
  auto request = ParseAutoCompletionForBash();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->CurrentArgs, "--re");
  // Now 24 counts bytes. "orvex svc --name=" has 17 and the two characters 6, so the cut falls
  // right after the next blank and the current word is empty.
  setenv("LC_ALL", "C", 1);  // bytes in a single-byte locale
  request = ParseAutoCompletionForBash();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->CurrentArgs, "");
  // Unset so that later tests in the same process don't see a completion request or a changed
  // locale.
  unsetenv("COMP_LINE");
  unsetenv("COMP_POINT");
  unsetenv("LC_ALL");
}

TEST(CompletionRequest, ToolkitPrinter) {
  std::ostringstream empty, none, some;
  PrintAutoCompleteForToolKit(empty, {}, "");
  EXPECT_EQ(empty.str(), "");
  PrintAutoCompleteForToolKit(none, {{"abc", "x"}}, "zz");
  EXPECT_EQ(none.str(), "null\n");
  PrintAutoCompleteForToolKit(some, {{"--a=<b>", "d&e"}, {"--b", "x"}}, "--a=");
  EXPECT_EQ(some.str(), "[{\"Text\":\"\\u003cb\\u003e\",\"Description\":\"d\\u0026e\"}]\n");
  // Plain JSON: escapes stay whole, and the whole value after the first "=".
  std::ostringstream escaped;
  PrintAutoCompleteForToolKit(escaped, {{"--a=\"q\\\"x\"", "back\\slash"}, {"--a=k=v", ""}}, "--a=");
  EXPECT_EQ(escaped.str(),
            "[{\"Text\":\"\\\"q\\\\\\\"x\\\"\",\"Description\":\"back\\\\slash\"},"
            "{\"Text\":\"k=v\",\"Description\":\"\"}]\n");
}

TEST(CompletionRequest, SortOrder) {
  // "z" sorts before "a" because its description marks it as required, and the region option leads
  // without such a mark.
  std::vector<Suggest> list = {{"b", ""}, {"a", ""}, {"z", "(required) z"}, {"--cli-region", ""}};
  sortPromptSuggest(list);
  std::vector<std::string> texts;
  for (auto& s : list) texts.push_back(s.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"--cli-region", "z", "a", "b"}));
}

TEST(CompletionRequest, QuoteRoundTrip) {
  // The length is given for the last value because it consists of control characters, which Quote
  // has to write in a form that UnquoteValue reads back.
  const std::string values[] = {"plain", "with \"quote\" and \\", "tab\tnl\n", "中文", std::string("\x01\x7f", 2)};
  for (const auto& v : values) EXPECT_EQ(UnquoteValue(util::Quote(v)), v) << v;
  EXPECT_EQ(util::Quote("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(UnquoteValue("`raw`"), "raw");
  EXPECT_EQ(UnquoteValue("'x'"), "x");
  EXPECT_EQ(UnquoteValue("'xy'"), "xy");
  EXPECT_EQ(UnquoteValue("not quoted"), "not quoted");
  // One unknown escape rejects the whole text, so it comes back with its quotes and not half
  // decoded.
  EXPECT_EQ(UnquoteValue("\"bad\\q\""), "\"bad\\q\"");
}

}  // namespace
}  // namespace orvex::cli
