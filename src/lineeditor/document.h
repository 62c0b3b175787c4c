// The immutable snapshot of the edited line: text, cursor (in characters)
// and the key that produced it. All cursor and word arithmetic lives here.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lineeditor/keys.h"

namespace orvex::lineeditor {

class Document {
 public:
  Document() = default;
  // REQUIRES: 0 <= cursor <= characters of text.
  Document(std::string text, int cursor, Key lastKey = Key::Escape)
      : Text(std::move(text)), cursorPosition(cursor), lastKey(lastKey) {}

  std::string Text;
  int cursorPosition = 0;  // characters before the cursor
  Key lastKey = Key::Escape;

  Key LastKeyStroke() const { return lastKey; }

  // The first cursorPosition characters, and the rest.
  std::string TextBeforeCursor() const;
  std::string TextAfterCursor() const;
  // Display columns of the characters before the cursor, each on its own.
  int DisplayCursorPosition() const;

  // Byte offsets into TextBeforeCursor where the word before the cursor
  // begins. WithSpace: the word keeps the blanks between it and the cursor.
  int FindStartOfPreviousWordWithSpace() const;
  // Just past the last blank; 0 when there is none.
  int FindStartOfPreviousWord() const;
  // Just past the last character of `separators`; an empty set gives
  // FindStartOfPreviousWord.
  int FindStartOfPreviousWordUntilSeparator(std::string_view separators) const;
  std::string GetWordBeforeCursorWithSpace() const;
  std::string GetWordBeforeCursorUntilSeparator(std::string_view separators) const;

  // TextAfterCursor up to the first line break.
  std::string CurrentLineAfterCursor() const;
  std::vector<std::string> Lines() const;
  int LineCount() const;
  // Character offset of the start of each line (a single line keeps a
  // second entry: its length plus 1).
  std::vector<int> lineStartIndexes() const;
  // (row, start offset) of the line holding character offset `index`.
  std::pair<int, int> findLineStartIndex(int index) const;
  int CursorPositionCol() const;
  // The change of cursorPosition that moves `count` characters left (<= 0)
  // or right (>= 0) without leaving the cursor's line; a negative count
  // moves the other way.
  int GetCursorLeftPosition(int count) const;
  int GetCursorRightPosition(int count) const;
};

// The index of the first element of the ascending `list` greater than
// `value`; the Range form searches list[lo, hi) and counts from lo.
int bisectRight(const std::vector<int>& list, int value);
int bisectRightRange(const std::vector<int>& list, int value, int lo, int hi);

}  // namespace orvex::lineeditor
