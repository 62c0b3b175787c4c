#include "lineeditor/document.h"

#include <gtest/gtest.h>

namespace orvex::lineeditor {
namespace {

TEST(DocumentTest, BisectRightCountsElementsNotGreater) {
  const std::vector<int> list{0, 5, 5, 9};
  EXPECT_EQ(bisectRight(list, 5), 3);
  EXPECT_EQ(bisectRight(list, 4), 1);
  EXPECT_EQ(bisectRight(list, 9), 4);
  EXPECT_EQ(bisectRight(list, -1), 0);
  EXPECT_EQ(bisectRightRange(list, 5, 1, 3), 2);
}

TEST(DocumentTest, WordsAndSidesOfTheCursor) {
  struct Case {
    std::string text;
    int cursor;
    std::string before, after, wordWithSpace, wordBySpace;
    int startWithSpace, startBySpace;
  } cases[] = {
      {"", 0, "", "", "", "", 0, 0},
      {"abc", 3, "abc", "", "abc", "abc", 0, 0},
      {"  ", 2, "  ", "", "  ", "", 0, 2},
      {"ab cd", 4, "ab c", "d", "c", "c", 3, 3},
      {"get  list  ", 11, "get  list  ", "", "list  ", "", 5, 11},
      {"中文 ab", 5, "中文 ab", "", "ab", "ab", 7, 7},
  };
  for (const Case& c : cases) {
    const Document d(c.text, c.cursor);
    EXPECT_EQ(d.TextBeforeCursor(), c.before) << c.text;
    EXPECT_EQ(d.TextAfterCursor(), c.after) << c.text;
    EXPECT_EQ(d.GetWordBeforeCursorWithSpace(), c.wordWithSpace) << c.text;
    EXPECT_EQ(d.GetWordBeforeCursorUntilSeparator(""), c.wordBySpace) << c.text;
    EXPECT_EQ(d.FindStartOfPreviousWordWithSpace(), c.startWithSpace) << c.text;
    EXPECT_EQ(d.FindStartOfPreviousWordUntilSeparator(""), c.startBySpace) << c.text;
  }
}

TEST(DocumentTest, SeparatorSetEndsTheWord) {
  const Document d("--name=va,lu", 12);
  EXPECT_EQ(d.GetWordBeforeCursorUntilSeparator("=,"), "lu");
  EXPECT_EQ(d.FindStartOfPreviousWordUntilSeparator("="), 7);
  EXPECT_EQ(Document("abc", 3).FindStartOfPreviousWordUntilSeparator("="), 0);
}

TEST(DocumentTest, DisplayCursorPositionCountsWideCharactersTwice) {
  EXPECT_EQ(Document("中文a", 2).DisplayCursorPosition(), 4);
  EXPECT_EQ(Document("中文a", 3).DisplayCursorPosition(), 5);
  EXPECT_EQ(Document("e\xcc\x81x", 2).DisplayCursorPosition(), 1);  // combining accent
}

TEST(DocumentTest, InvalidBytesCountAsOneCharacterEach) {
  const Document d("a\xff\xfe" "b", 3);
  EXPECT_EQ(d.TextBeforeCursor(), "a\xff\xfe");
  EXPECT_EQ(d.TextAfterCursor(), "b");
}

TEST(DocumentTest, LinesAndTheirStarts) {
  EXPECT_EQ(Document().lineStartIndexes(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Document().findLineStartIndex(0), std::make_pair(0, 0));
  const Document two("ab\ncd", 4);
  EXPECT_EQ(two.Lines(), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(two.LineCount(), 2);
  EXPECT_EQ(two.lineStartIndexes(), (std::vector<int>{0, 3}));
  EXPECT_EQ(two.findLineStartIndex(4), std::make_pair(1, 3));
  EXPECT_EQ(two.CursorPositionCol(), 1);
  const Document wide("中文\nab", 4);
  EXPECT_EQ(wide.lineStartIndexes(), (std::vector<int>{0, 3}));
  EXPECT_EQ(wide.CursorPositionCol(), 1);
}

TEST(DocumentTest, CursorMovesStayOnTheLine) {
  struct Case {
    std::string text;
    int cursor, count, left, right;
  } cases[] = {
      {"", 0, 3, 0, 0},
      {"ab\ncd", 4, 5, -1, 1},
      {"ab\ncd", 2, 1, -1, 0},  // on the line break: the first line's end
      {"abc", 1, 1, -1, 1},
      {"abc", 2, 1, -1, 1},
      {"abc", 3, 1, -1, 0},
      {"abc", 1, -2, 2, -1},  // negative counts move the other way
  };
  for (const Case& c : cases) {
    const Document d(c.text, c.cursor);
    EXPECT_EQ(d.GetCursorLeftPosition(c.count), c.left) << c.text << "@" << c.cursor;
    EXPECT_EQ(d.GetCursorRightPosition(c.count), c.right) << c.text << "@" << c.cursor;
  }
  EXPECT_EQ(Document("ab\ncd", 2).CurrentLineAfterCursor(), "");
}

}  // namespace
}  // namespace orvex::lineeditor
