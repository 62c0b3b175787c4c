/*
 * Drives the selection and scroll window of CompletionManager with made-up completers, then checks
 * the free functions that lay out and filter suggestions. Update has to come before Next or
 * Previous, because a new manager holds an empty list until its completer is asked.
 */
#include "lineeditor/completion_manager.h"

#include <gtest/gtest.h>

#include "lineeditor/debug_log.h"

namespace orvex::lineeditor {
namespace {

// The completer ignores the document and yields s0, s1 and so on. The counter is captured as a
// pointer, so it must outlive the manager; null turns counting off.
CompletionManager Manager(int count, std::uint16_t max, int* calls = nullptr) {
  return CompletionManager(
      [count, calls](const Document&) {
        if (calls) ++*calls;
        std::vector<Suggest> s;
        for (int i = 0; i < count; ++i) s.push_back({std::string("s").append(std::to_string(i)), ""});
        return s;
      },
      max);
}

TEST(CompletionManagerTest, TabScrollsTheWindowAndWrapsToNoSelection) {
  CompletionManager m = Manager(15, 10);
  m.Update(Document());
  for (int i = 0; i < 10; ++i) m.Next();
  EXPECT_EQ(m.selected, 9);
  EXPECT_EQ(m.verticalScroll, 0);
  // The window moves only when the selection stands on its last row: 9 equals 0 + 10 - 1, so this
  // step scrolls to 1.
  m.Next();
  EXPECT_EQ(m.selected, 10);
  EXPECT_EQ(m.verticalScroll, 1);
  // Five steps take 10 to 15, the list size, which triggers Reset. That refills the list with the
  // same 15 entries, so the next step finds s0.
  for (int i = 0; i < 5; ++i) m.Next();
  EXPECT_EQ(m.selected, -1);
  EXPECT_EQ(m.verticalScroll, 0);
  EXPECT_FALSE(m.GetSelectedSuggestion());
  m.Next();
  EXPECT_EQ(m.GetSelectedSuggestion()->Text, "s0");
}

TEST(CompletionManagerTest, ShiftTabFromNothingSelectsTheLast) {
  CompletionManager m = Manager(15, 10);
  m.Update(Document());
  // Going up from -1 gives -2, which wraps to the last entry, 14, with the window at 15 - 10 = 5.
  m.Previous();
  EXPECT_EQ(m.selected, 14);
  EXPECT_EQ(m.verticalScroll, 5);
  // On the way up the window follows once the selection reaches its first row; at entry 0 it
  // stays, so the scroll never turns negative.
  for (int i = 0; i < 15; ++i) m.Previous();
  EXPECT_EQ(m.selected, -1);
  EXPECT_EQ(m.verticalScroll, 0);
}

// With no entries, Next reaches 0, which is already past the end, and Previous wraps to 0 - 1;
// both end at -1.
TEST(CompletionManagerTest, NoSuggestionsNeverSelect) {
  CompletionManager m = Manager(0, 10);
  m.Update(Document());
  m.Next();
  EXPECT_FALSE(m.Completing());
  m.Previous();
  EXPECT_FALSE(m.Completing());
}

TEST(CompletionManagerTest, SelectionPastAShorterListIsNoSelection) {
  int count = 5;
  // The count is captured by reference, so the later change shortens the list while the selection
  // stays at 3.
  CompletionManager m([&](const Document&) { return std::vector<Suggest>(static_cast<std::size_t>(count)); }, 10);
  m.Update(Document());
  for (int i = 0; i < 4; ++i) m.Next();
  count = 2;
  m.Update(Document());
  EXPECT_FALSE(m.GetSelectedSuggestion());
  // Assertion mode must be off here, or the index below -1 would raise AssertionFailure instead of
  // being repaired.
  SetDebugSettingsForTest("", false);
  m.selected = -5;
  EXPECT_FALSE(m.GetSelectedSuggestion());  // repaired, logged only
  EXPECT_EQ(m.selected, -1);
}

TEST(CompletionManagerTest, ResetAsksForTheEmptyDocument) {
  std::string seen = "unset";
  CompletionManager m([&](const Document& d) {
    seen = d.Text;
    return std::vector<Suggest>{};
  }, 6);
  m.Update(Document("abc", 3));
  EXPECT_EQ(seen, "abc");
  m.Reset();
  EXPECT_EQ(seen, "");
}

TEST(MenuFormatTest, TextsArePaddedOrCut) {
  auto [texts, width] = formatTexts({"abc", "a"}, 20, " ", " ");
  EXPECT_EQ(texts, (std::vector<std::string>{" abc ", " a   "}));
  EXPECT_EQ(width, 5);

  // Of 20 columns, two go to the blanks and three to the dots, which leaves 15 for the text.
  auto [cut, cutWidth] = formatTexts({std::string(30, 'x')}, 20, " ", " ");
  EXPECT_EQ(cut[0], " " + std::string(15, 'x') + "... ");
  EXPECT_EQ(cutWidth, 20);

  // A wide character that would be split is dropped whole, one more blank.
  auto [wide, wideWidth] = formatTexts({"a中文字中文字中文字"}, 11, " ", " ");
  // Six columns are left for text: a and two wide characters fill five, a third would need seven,
  // so a blank fills the gap.
  EXPECT_EQ(wide[0], " a中文...  ");
  EXPECT_EQ(wideWidth, 11);

  auto [lf, lfWidth] = formatTexts({"a\nb\r"}, 20, "", "");
  EXPECT_EQ(lf[0], "ab");
  EXPECT_EQ(lfWidth, 2);

  // Blanks and dots alone use up 5 columns, so the entry stays in the list but is empty.
  auto [none, noneWidth] = formatTexts({"abc"}, 5, " ", " ");
  EXPECT_EQ(none, (std::vector<std::string>{""}));
  EXPECT_EQ(noneWidth, 0);
  EXPECT_EQ(formatTexts({"", ""}, 20, " ", " ").second, 0);
}

TEST(MenuFormatTest, SuggestionsShareTheWidth) {
  // The text column takes 4 + 2 columns and the description column 8 + 2, together 16.
  auto [rows, width] = formatSuggestions({{"list", "List all"}, {"get", "Get one"}}, 40);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Text, " list ");
  EXPECT_EQ(rows[1].Description, " Get one  ");
  EXPECT_EQ(width, 16);

  auto [noDesc, w2] = formatSuggestions({{std::string(30, 'x'), "d"}}, 20);
  EXPECT_EQ(noDesc[0].Description, "");  // no room left for descriptions
  EXPECT_EQ(w2, 20);
  EXPECT_TRUE(formatSuggestions({{"abc", "d"}}, 5).first.empty());
}

// The last argument turns on ignoring case. An empty prefix matches everything and keeps the
// order.
TEST(FilterTest, PrefixWithAndWithoutCase) {
  const std::vector<Suggest> all{{"Version", ""}, {"vlt", ""}, {"meta", ""}};
  EXPECT_EQ(FilterHasPrefix(all, "ver", true), (std::vector<Suggest>{{"Version", ""}}));
  EXPECT_TRUE(FilterHasPrefix(all, "ver", false).empty());
  EXPECT_EQ(FilterHasPrefix(all, "V", true).size(), 2u);
  EXPECT_EQ(FilterHasPrefix(all, "", false), all);
}

}  // namespace
}  // namespace orvex::lineeditor
