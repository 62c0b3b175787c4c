/*
 * Checks the tag parser from both sides: accepted words keep their order, and refusals carry an
 * exact text.
 */
#include "storagetool/framework/tag_option.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::framework {
namespace {

// "b=" passes with an empty value, and a repeated key is neither merged nor refused: "a=1" and
// "a=2" both stay, as entries 0 and 2.
TEST(CheckVltTaggingParamter, AcceptsKeyValueWordsInOrder) {
  auto tags = checkVltTaggingParamter({"a=1", "b=", "a=2"});
  ASSERT_TRUE(tags);
  ASSERT_EQ(tags->size(), 3u);
  EXPECT_EQ((*tags)[0].Key, "a");
  EXPECT_EQ((*tags)[1].Value, "");
  EXPECT_EQ((*tags)[2].Value, "2");
}

// "=" is among the forbidden characters too, yet "a=b=c" gets the equal-sign text, so the signs
// are counted before the characters are checked.
TEST(CheckVltTaggingParamter, RefusalsNameEveryWord) {
  struct Case {
    std::vector<std::string> words;
    std::string want;
  } cases[] = {
      {{}, "the tags are not specified"},
      {{"a=1", "b"}, "Invalid tag [a=1, b], one equal sign required"},
      {{"a=b=c"}, "Invalid tag [a=b=c], one equal sign required"},
      {{"=x"}, "Invalid tag [=x], tagKey cannot be empty"},
      {{"a=x/y"}, "Invalid tag [a=x/y], tag cannot contain [,/|<>=*\\] characters"},
      {{"a\\b=1"}, "Invalid tag [a\\b=1], tag cannot contain [,/|<>=*\\] characters"},
      {{"k=v", "c,d=1"}, "Invalid tag [k=v, c,d=1], tag cannot contain [,/|<>=*\\] characters"},
  };
  for (const auto& c : cases) {
    auto got = checkVltTaggingParamter(c.words);
    ASSERT_FALSE(got) << c.want;
    EXPECT_EQ(got.error().Error(), c.want);
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
