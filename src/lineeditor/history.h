// The lines entered in this editor, with working copies that keep edits
// made while browsing until the next Clear.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lineeditor/buffer.h"

namespace orvex::lineeditor {

class History {
 public:
  History() = default;

  // Appends the line, then Clear.
  void Add(const std::string& line);
  // Working copies become the entered lines plus one empty entry, selected.
  void Clear();
  // Stores the buffer's text into the selected copy and steps to the older
  // (newer) one: a new buffer with the cursor at its end, and true; the
  // given buffer and false when there is nowhere to go.
  std::pair<Buffer, bool> Older(const Buffer& buf);
  std::pair<Buffer, bool> Newer(const Buffer& buf);

  const std::vector<std::string>& Entries() const { return histories; }

 private:
  std::pair<Buffer, bool> Step(const Buffer& buf, int delta);

  std::vector<std::string> histories;
  std::vector<std::string> tmp{""};
  int selected = 0;
};

}  // namespace orvex::lineeditor
