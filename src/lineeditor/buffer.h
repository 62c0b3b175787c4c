// The line being edited and its cursor; the only thing that changes them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lineeditor/document.h"
#include "lineeditor/keys.h"

namespace orvex::lineeditor {

class Buffer {
 public:
  Buffer() = default;

  const std::string& Text() const { return workingLines[static_cast<std::size_t>(workingIndex)]; }
  // The snapshot of the current state, made anew only after a change; its
  // last key is lastKeyStroke.
  const Document& GetDocument();
  int DisplayCursorPosition() { return GetDocument().DisplayCursorPosition(); }
  int CursorPosition() const { return cursorPosition; }

  // Inserts (or, with overwrite, writes over, never past a line break) at
  // the cursor; with moveCursor the cursor ends behind the text.
  void InsertText(const std::string& text, bool overwrite, bool moveCursor);
  // Cursor moves by characters, stopping at the ends of the cursor's line.
  void CursorLeft(int count);
  void CursorRight(int count);
  // Remove up to `count` characters before / after the cursor; return them.
  std::string DeleteBeforeCursor(int count);
  std::string Delete(int count);

  Key lastKeyStroke = Key::Escape;

 private:
  void setText(std::string text);
  void setCursorPosition(int position);
  void setDocument(Document doc);

  std::vector<std::string> workingLines{""};
  int workingIndex = 0;
  int cursorPosition = 0;
  std::shared_ptr<Document> cacheDocument;
  int preferredColumn = -1;
};

}  // namespace orvex::lineeditor
