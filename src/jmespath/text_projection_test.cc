#include "jmespath/text_projection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::jmespath {
namespace {

// A walk stops where its caller asks: after an element f refuses (the text
// after it left unread), or at the first element at or after `until`.
TEST(TextProjectionTest, WalkStopsWhereAsked) {
  const std::string text = R"({"items": [{"a": 1}, {"a": 2}, {"a": 3}, {"a": 4}], "x": tru})";
  auto expr = Compile("items[*].a");
  ASSERT_TRUE(expr);
  auto projected = TextProjection::Of(*expr, text, 100);
  ASSERT_TRUE(projected);
  std::vector<std::string> seen;
  auto upTo = [&](size_t count) {
    return [&seen, count](const Value& v) {
      seen.push_back(v.json().dump());
      return seen.size() < count;
    };
  };
  EXPECT_TRUE(projected->ForEach(upTo(2)));  // the malformed rest is not read
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));

  seen.clear();
  EXPECT_FALSE(projected->ForEach(upTo(10)));  // read to the end, it fails
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4"}));

  const size_t first = projected->Starts(1).front();
  const size_t third = text.find("{\"a\": 3}");
  ASSERT_EQ(projected->NextStart(first + 1, text.size()), text.find("{\"a\": 2}"));
  seen.clear();
  auto stop = projected->Walk(first, third - 1, upTo(10));  // "until" between the second and third elements
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->at, third);
  EXPECT_FALSE(stop->closed);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
  seen.clear();
  stop = projected->Walk(third, std::string::npos, upTo(10));
  ASSERT_TRUE(stop);
  EXPECT_TRUE(stop->closed);
  EXPECT_EQ(text[stop->at], ']');
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "4"}));
  EXPECT_FALSE(projected->CheckRest(stop->at));  // "tru" after the list
}

}  // namespace
}  // namespace orvex::jmespath
