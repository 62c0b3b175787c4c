/*
 * Exercises Buffer through its public calls: text and cursor after inserts, deletions and moves,
 * and the Document it hands out. Cases that need content start from At, which itself relies on
 * InsertText, so a break there shows up across the tests. Positions and counts are in characters,
 * not bytes, and the Chinese texts pin this.
 */
#include "lineeditor/buffer.h"

#include <gtest/gtest.h>

#include "lineeditor/unicode.h"

namespace orvex::lineeditor {
namespace {

// The cursor cannot be set directly, so two inserts place it: the first moves it behind the
// prefix, the second leaves it there. At("中文", 1) splits at byte 3, as the first character takes
// three bytes in UTF-8.
Buffer At(const std::string& text, int cursor) {
  const std::size_t split = ByteOffsetOfChar(text, static_cast<std::size_t>(cursor));
  Buffer b;
  b.InsertText(text.substr(0, split), false, true);
  b.InsertText(text.substr(split), false, false);
  return b;
}

TEST(BufferTest, NewBufferIsEmptyAndImmovable) {
  Buffer b;
  EXPECT_EQ(b.Text(), "");
  EXPECT_EQ(b.DisplayCursorPosition(), 0);
  EXPECT_EQ(b.DeleteBeforeCursor(1), "");
  EXPECT_EQ(b.Delete(1), "");
  b.CursorLeft(1);
  b.CursorRight(1);
  EXPECT_EQ(b.CursorPosition(), 0);
}

// Overwriting replaces as many characters as come in, but stops at a line break: XYZ over "ab\ncd"
// at 1 takes only the b and pushes the break along.
TEST(BufferTest, InsertText) {
  struct Case {
    std::string text;
    int cursor;
    std::string inserted;
    bool overwrite, move;
    std::string want;
    int wantCursor;
  } cases[] = {
      {"ab", 1, "X", false, true, "aXb", 2},
      {"ab", 1, "X", false, false, "aXb", 1},
      {"中文", 1, "a", false, true, "中a文", 2},
      {"abc", 1, "XY", true, true, "aXY", 3},
      {"abcdef", 1, "XY", true, true, "aXYdef", 3},
      {"ab\ncd", 1, "XYZ", true, false, "aXYZ\ncd", 1},
      {"ab", 2, "\xff", false, true, "ab\xef\xbf\xbd", 3},  // rebuilt as U+FFFD
  };
  for (const Case& c : cases) {
    Buffer b = At(c.text, c.cursor);
    b.InsertText(c.inserted, c.overwrite, c.move);
    EXPECT_EQ(b.Text(), c.want) << c.text << " + " << c.inserted;
    EXPECT_EQ(b.CursorPosition(), c.wantCursor) << c.text << " + " << c.inserted;
  }
  // Display columns differ from characters: the wide character takes two and the a one, so column
  // 3 at character position 2.
  Buffer wide = At("中文", 1);
  wide.InsertText("a", false, true);
  EXPECT_EQ(wide.DisplayCursorPosition(), 3);
}

TEST(BufferTest, Deletions) {
  Buffer b = At("hello world", 11);
  EXPECT_EQ(b.DeleteBeforeCursor(5), "world");
  EXPECT_EQ(b.Text(), "hello ");
  EXPECT_EQ(b.CursorPosition(), 6);

  Buffer all = At("hello", 3);
  EXPECT_EQ(all.DeleteBeforeCursor(100), "hel");
  EXPECT_EQ(all.Text(), "lo");
  EXPECT_EQ(all.CursorPosition(), 0);

  Buffer d = At("hello", 1);
  EXPECT_EQ(d.Delete(2), "el");
  EXPECT_EQ(d.Text(), "hlo");
  EXPECT_EQ(d.CursorPosition(), 1);
  // The cursor is still at 1, so only the two characters behind it can go.
  EXPECT_EQ(d.Delete(10), "lo");
  EXPECT_EQ(d.Text(), "h");

  Buffer han = At("中文字", 0);
  EXPECT_EQ(han.Delete(1), "中");
  EXPECT_EQ(han.Text(), "文字");
  EXPECT_EQ(han.DeleteBeforeCursor(-1), "");  // a negative count deletes nothing
}

TEST(BufferTest, CursorStopsAtTheEnds) {
  Buffer b = At("abc", 0);
  b.CursorRight(100);
  EXPECT_EQ(b.CursorPosition(), 3);
  b.CursorLeft(100);
  EXPECT_EQ(b.CursorPosition(), 0);
}

TEST(BufferTest, DocumentIsCachedUntilAChange) {
  Buffer b = At("ab", 2);
  b.lastKeyStroke = Key::Tab;
  // Comparing addresses shows that the snapshot is reused; equal contents would not prove it.
  const Document* first = &b.GetDocument();
  EXPECT_EQ(first, &b.GetDocument());
  EXPECT_EQ(b.GetDocument().lastKey, Key::Tab);
  b.lastKeyStroke = Key::Left;
  EXPECT_EQ(b.GetDocument().lastKey, Key::Left);  // the same document, key refreshed
  b.CursorLeft(1);
  EXPECT_EQ(b.GetDocument().cursorPosition, 1);
}

}  // namespace
}  // namespace orvex::lineeditor
