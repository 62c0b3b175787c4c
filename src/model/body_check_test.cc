#include "model/body_check.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvex::model {
namespace {

// Feeds `text` in pieces into a buffer reserved up front, as the body
// arrives; with `cuts`, gives the cuts noted on the way (at, depth).
bool CheckedAsItArrives(const std::string& text, size_t piece, bool abandonHalfway = false,
                        std::vector<std::pair<size_t, size_t>>* cuts = nullptr) {
  std::string body;
  body.reserve(text.size() + 1);
  ArrivingBodyCheck check;
  check.Start(body.data());
  for (size_t i = 0; i < text.size(); i += piece) {
    if (abandonHalfway && i >= text.size() / 2) check.Abandon();
    body.append(text, i, piece);
    check.Arrived(body.size());
  }
  const bool valid = check.Finish();
  if (cuts) {
    for (const util::JsonCut& cut : check.Cuts()) cuts->emplace_back(cut.at, cut.depth);
  }
  return valid;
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
    // The cuts are those of the text checked whole, however it arrived.
    util::JsonChecker whole;
    whole.Feed(c.text);
    std::vector<std::pair<size_t, size_t>> want;
    for (const util::JsonCut& cut : whole.Cuts()) want.emplace_back(cut.at, cut.depth);
    for (size_t piece : {size_t{1} << 14, size_t{3}}) {
      std::vector<std::pair<size_t, size_t>> cuts;
      EXPECT_EQ(CheckedAsItArrives(c.text, piece, false, &cuts), c.want) << c.name << ", pieces of " << piece;
      if (c.want) {
        EXPECT_EQ(cuts, want) << c.name << ", pieces of " << piece;
      }
    }
  }
  std::vector<std::pair<size_t, size_t>> cuts;
  ASSERT_TRUE(CheckedAsItArrives(list, 1 << 14, false, &cuts));
  EXPECT_GT(cuts.size(), list.size() / util::kJsonCutBytes / 2) << "a cut about every kJsonCutBytes";
}

TEST(ArrivingBodyCheckTest, JudgesNothingUnlessItRanToTheEnd) {
  EXPECT_FALSE(CheckedAsItArrives("[1,2,3,4,5,6,7,8]", 2, true));
  ArrivingBodyCheck never;
  EXPECT_FALSE(never.Finish());
  never.Abandon();
}

}  // namespace
}  // namespace orvex::model
