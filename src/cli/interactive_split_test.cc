#include "cli/interactive_split.h"

#include <gtest/gtest.h>

namespace orvex::cli {
namespace {

using Words = std::vector<std::string>;

TEST(SplitInteractiveInput, SplitsLikeAShell) {
  static const struct {
    std::string_view line;
    Words words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a  b", {"a", "b"}},
      {"  a b  ", {"a", "b"}},
      {"a\tb\rc\nd", {"a", "b", "c", "d"}},
      {"--name=\"x y\"", {"--name=x y"}},
      {"\"\"", {""}},
      {"''", {""}},
      {"a '' b", {"a", "", "b"}},
      {"'a b'c\"d e\"", {"a bcd e"}},
      {"a\\ b", {"a b"}},
      {"\\\"x", {"\"x"}},
      {"\\\\", {"\\"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"\"\\q\"", {"q"}},
      {"'a\\b'", {"a\\b"}},
      {"'say \"hi\"'", {"say \"hi\""}},
      {"\"it's\"", {"it's"}},
      {"中文 值", {"中文", "值"}},
      {"a\xff" "b", {"a\xEF\xBF\xBD" "b"}},
  };
  for (const auto& c : cases) {
    auto words = splitInteractiveInput(c.line);
    ASSERT_TRUE(words.has_value()) << c.line;
    EXPECT_EQ(*words, c.words) << c.line;
  }
}

TEST(SplitInteractiveInput, ReportsAnUnfinishedLine) {
  static const struct {
    std::string_view line;
    std::string_view error;
    Words before;
    common::ErrKind kind;
  } cases[] = {
      {"a \\", kEofAfterEscape, {"a"}, common::ErrKind::None},
      {"a \"x\\", kEofAfterEscape, {"a"}, common::ErrKind::None},
      {"a \"x y", kEofExpectingQuote, {"a"}, common::ErrKind::UnclosedQuote},
      {"a 'x y", kEofExpectingQuote, {"a"}, common::ErrKind::UnclosedQuote},
      {"--v=\"abc\\\"", kEofExpectingQuote, {}, common::ErrKind::UnclosedQuote},
  };
  for (const auto& c : cases) {
    Words found;
    auto words = splitInteractiveInput(c.line, &found);
    ASSERT_FALSE(words.has_value()) << c.line;
    EXPECT_EQ(words.error().Error(), c.error) << c.line;
    EXPECT_EQ(words.error().errTag, common::ErrTag::None) << c.line;
    EXPECT_EQ(words.error().kind, c.kind) << c.line;
    EXPECT_EQ(found, c.before) << c.line;
  }
}

}  // namespace
}  // namespace orvex::cli
