/*
 * Edits the current working line at a cursor that counts decoded characters, not bytes. Edits
 * decode the text, cut and join it, then store it through setText, which checks the cursor against
 * the new length; GetDocument hands out a cached snapshot of text and cursor.
 */
#include "lineeditor/buffer.h"

#include "lineeditor/debug_log.h"
#include "lineeditor/unicode.h"

namespace orvex::lineeditor {

const Document& Buffer::GetDocument() {
  if (!cacheDocument || cacheDocument->Text != Text() || cacheDocument->cursorPosition != cursorPosition) {
    cacheDocument = std::make_shared<Document>(Text(), cursorPosition);
  }
  // Refreshed on a cache hit too, because the key is not part of the comparison above.
  cacheDocument->lastKey = lastKeyStroke;
  return *cacheDocument;
}

void Buffer::InsertText(const std::string& text, bool overwrite, bool moveCursor) {
  const std::u32string chars = DecodeChars(Text());
  const std::u32string inserted = DecodeChars(text);
  const auto c = static_cast<std::size_t>(cursorPosition);
  std::u32string result = chars.substr(0, c) + inserted;
  if (overwrite) {
    std::u32string run = chars.substr(c, inserted.size());
    // Overwriting stops at a line break so that lines do not merge: "XY" at position 1 of "ab\ncd"
    // gives "aXY\ncd".
    const std::size_t nl = run.find(U'\n');
    if (nl != std::u32string::npos) run.resize(nl);
    result += chars.substr(c + run.size());
  } else {
    result += chars.substr(c);
  }
  setText(EncodeChars(result));
  if (moveCursor) cursorPosition += static_cast<int>(inserted.size());
}

void Buffer::CursorLeft(int count) { cursorPosition += GetDocument().GetCursorLeftPosition(count); }

void Buffer::CursorRight(int count) { cursorPosition += GetDocument().GetCursorRightPosition(count); }

std::string Buffer::DeleteBeforeCursor(int count) {
  Assert(count >= 0, "count should be positive");
  if (count < 0 || cursorPosition == 0) return "";
  const std::u32string chars = DecodeChars(Text());
  const auto cursor = static_cast<std::size_t>(cursorPosition);
  // Clamped before subtracting, as the unsigned difference would wrap: cursor 2 and count 5 start
  // at 0 and remove two characters.
  const std::size_t start = cursor > static_cast<std::size_t>(count) ? cursor - static_cast<std::size_t>(count) : 0;
  const std::u32string removed = chars.substr(start, cursor - start);
  setDocument(Document(EncodeChars(chars.substr(0, start) + chars.substr(cursor)),
                       cursorPosition - static_cast<int>(removed.size())));
  return EncodeChars(removed);
}

std::string Buffer::Delete(int count) {
  const std::u32string chars = DecodeChars(Text());
  const auto cursor = static_cast<std::size_t>(cursorPosition);
  if (cursor >= chars.size() || count <= 0) return "";
  // substr stops at the end of the text, so `removed` may be shorter than `count`.
  const std::u32string removed = chars.substr(cursor, static_cast<std::size_t>(count));
  setText(EncodeChars(chars.substr(0, cursor) + chars.substr(cursor + removed.size())));
  return EncodeChars(removed);
}

void Buffer::setText(std::string text) {
  Assert(cursorPosition <= static_cast<int>(CharCount(text)),
         "length of input should be shorter than cursor position");
  workingLines[static_cast<std::size_t>(workingIndex)] = std::move(text);
}

void Buffer::setCursorPosition(int position) { cursorPosition = position < 0 ? 0 : position; }

void Buffer::setDocument(Document doc) {
  // Copied before the text is moved out of `doc` below.
  cacheDocument = std::make_shared<Document>(doc);
  // The cursor goes first: deleting the last character of "abc" leaves length 2, and the old
  // cursor 3 would fail the check in setText.
  setCursorPosition(doc.cursorPosition);
  setText(std::move(doc.Text));
}

}  // namespace orvex::lineeditor
