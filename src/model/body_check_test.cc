#include "model/body_check.h"

#include <gtest/gtest.h>

#include <string>

namespace orvex::model {
namespace {

// Feeds `text` in pieces into a buffer reserved up front, as the body arrives.
bool CheckedAsItArrives(const std::string& text, size_t piece, bool abandonHalfway = false) {
  std::string body;
  body.reserve(text.size() + 1);
  ArrivingBodyCheck check;
  check.Start(body.data());
  for (size_t i = 0; i < text.size(); i += piece) {
    if (abandonHalfway && i >= text.size() / 2) check.Abandon();
    body.append(text, i, piece);
    check.Arrived(body.size());
  }
  return check.Finish();
}

TEST(ArrivingBodyCheckTest, JudgesTheWholeBody) {
  // Several times kWakeCheckBytes: the check sleeps and wakes on the way.
  std::string list = "[";
  for (int i = 0; i < 40000; ++i) list += "{\"id\":\"s-" + std::to_string(i) + "\",\"n\":1.5e3},";
  list.back() = ']';
  const struct {
    const char* name;
    std::string text;
    bool want;
  } cases[] = {
      {"list", list, true},
      {"cut before its end", list.substr(0, list.size() - 1), false},
      {"a fault in its last byte", list.substr(0, list.size() - 1) + "}", false},
      {"trailing space", list + " \n", true},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t{1} << 14, size_t{3}}) {
      EXPECT_EQ(CheckedAsItArrives(c.text, piece), c.want) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(ArrivingBodyCheckTest, JudgesNothingUnlessItRanToTheEnd) {
  EXPECT_FALSE(CheckedAsItArrives("[1,2,3,4,5,6,7,8]", 2, true));
  ArrivingBodyCheck never;
  EXPECT_FALSE(never.Finish());
  never.Abandon();
}

}  // namespace
}  // namespace orvex::model
