#include "lineeditor/document.h"

#include "lineeditor/unicode.h"

namespace orvex::lineeditor {

std::string Document::TextBeforeCursor() const {
  return Text.substr(0, ByteOffsetOfChar(Text, static_cast<std::size_t>(cursorPosition)));
}

std::string Document::TextAfterCursor() const {
  return Text.substr(ByteOffsetOfChar(Text, static_cast<std::size_t>(cursorPosition)));
}

int Document::DisplayCursorPosition() const { return CharsWidth(TextBeforeCursor()); }

int Document::FindStartOfPreviousWordWithSpace() const {
  const std::string before = TextBeforeCursor();
  const std::size_t last = before.find_last_not_of(' ');
  if (last == std::string::npos || last == 0) return 0;
  const std::size_t space = before.rfind(' ', last - 1);
  return space == std::string::npos ? 0 : static_cast<int>(space + 1);
}

int Document::FindStartOfPreviousWord() const {
  const std::string before = TextBeforeCursor();
  const std::size_t space = before.rfind(' ');
  return space == std::string::npos ? 0 : static_cast<int>(space + 1);
}

int Document::FindStartOfPreviousWordUntilSeparator(std::string_view separators) const {
  if (separators.empty()) return FindStartOfPreviousWord();
  const std::string before = TextBeforeCursor();
  const std::u32string seps = DecodeChars(separators);
  int start = 0;
  for (std::size_t i = 0; i < before.size();) {
    const char32_t c = NextChar(before, i);
    if (seps.find(c) != std::u32string::npos) start = static_cast<int>(i);
  }
  return start;
}

std::string Document::GetWordBeforeCursorWithSpace() const {
  return TextBeforeCursor().substr(static_cast<std::size_t>(FindStartOfPreviousWordWithSpace()));
}

std::string Document::GetWordBeforeCursorUntilSeparator(std::string_view separators) const {
  return TextBeforeCursor().substr(static_cast<std::size_t>(FindStartOfPreviousWordUntilSeparator(separators)));
}

std::string Document::CurrentLineAfterCursor() const {
  const std::string after = TextAfterCursor();
  return after.substr(0, after.find('\n'));
}

std::vector<std::string> Document::Lines() const {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t nl; (nl = Text.find('\n', from)) != std::string::npos; from = nl + 1) {
    lines.push_back(Text.substr(from, nl - from));
  }
  lines.push_back(Text.substr(from));
  return lines;
}

int Document::LineCount() const { return static_cast<int>(Lines().size()); }

std::vector<int> Document::lineStartIndexes() const {
  const std::vector<std::string> lines = Lines();
  std::vector<int> starts{0};
  for (const std::string& line : lines) starts.push_back(starts.back() + static_cast<int>(CharCount(line)) + 1);
  if (lines.size() > 1) starts.pop_back();
  return starts;
}

std::pair<int, int> Document::findLineStartIndex(int index) const {
  const std::vector<int> starts = lineStartIndexes();
  const int p = bisectRight(starts, index);
  return {p - 1, starts[static_cast<std::size_t>(p - 1)]};
}

int Document::CursorPositionCol() const { return cursorPosition - findLineStartIndex(cursorPosition).second; }

int Document::GetCursorLeftPosition(int count) const {
  if (count < 0) return GetCursorRightPosition(-count);
  const int col = CursorPositionCol();
  return count < col ? -count : -col;
}

int Document::GetCursorRightPosition(int count) const {
  if (count < 0) return GetCursorLeftPosition(-count);
  const int n = static_cast<int>(CharCount(CurrentLineAfterCursor()));
  return count < n ? count : n;
}

int bisectRightRange(const std::vector<int>& list, int value, int lo, int hi) {
  int low = 0;
  int high = hi - lo;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (value < list[static_cast<std::size_t>(lo + mid)]) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

int bisectRight(const std::vector<int>& list, int value) {
  return bisectRightRange(list, value, 0, static_cast<int>(list.size()));
}

}  // namespace orvex::lineeditor
