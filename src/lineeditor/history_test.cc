#include "lineeditor/history.h"

#include <gtest/gtest.h>

namespace orvex::lineeditor {
namespace {

Buffer With(const std::string& text) {
  Buffer b;
  b.InsertText(text, false, true);
  return b;
}

TEST(HistoryTest, UpWalksBackAndStopsAtTheOldest) {
  History h;
  EXPECT_FALSE(h.Older(Buffer()).second);
  h.Add("same");
  h.Add("same");
  h.Add("last");
  auto [b1, m1] = h.Older(With("typing"));
  EXPECT_TRUE(m1);
  EXPECT_EQ(b1.Text(), "last");
  EXPECT_EQ(b1.CursorPosition(), 4);
  auto [b2, m2] = h.Older(b1);
  EXPECT_EQ(b2.Text(), "same");
  auto [b3, m3] = h.Older(b2);
  EXPECT_EQ(b3.Text(), "same");
  auto [b4, m4] = h.Older(b3);
  EXPECT_FALSE(m4);
  EXPECT_EQ(b4.Text(), "same");
  // Back down to the line being typed, which kept its text.
  auto [n1, _1] = h.Newer(b3);
  auto [n2, _2] = h.Newer(n1);
  auto [n3, moved] = h.Newer(n2);
  EXPECT_TRUE(moved);
  EXPECT_EQ(n3.Text(), "typing");
  EXPECT_FALSE(h.Newer(n3).second);
}

TEST(HistoryTest, EditsOfRecalledEntriesLastUntilClear) {
  History h;
  h.Add("ls");
  auto [recalled, _] = h.Older(Buffer());
  recalled.InsertText("x", false, true);
  auto [down, _2] = h.Newer(recalled);
  auto [up, _3] = h.Older(down);
  EXPECT_EQ(up.Text(), "lsx");
  h.Add(up.Text());
  EXPECT_EQ(h.Entries(), (std::vector<std::string>{"ls", "lsx"}));
  auto [again, _4] = h.Older(Buffer());
  auto [oldest, _5] = h.Older(again);
  EXPECT_EQ(oldest.Text(), "ls");  // the recalled entry itself never changed
  h.Clear();
  auto [afterClear, _6] = h.Older(Buffer());
  EXPECT_EQ(afterClear.Text(), "lsx");
}

}  // namespace
}  // namespace orvex::lineeditor
