#include "lineeditor/history.h"

namespace orvex::lineeditor {

void History::Add(const std::string& line) {
  histories.push_back(line);
  Clear();
}

void History::Clear() {
  tmp = histories;
  tmp.emplace_back();
  selected = static_cast<int>(tmp.size()) - 1;
}

std::pair<Buffer, bool> History::Step(const Buffer& buf, int delta) {
  const int next = selected + delta;
  if (tmp.size() == 1 || next < 0 || next >= static_cast<int>(tmp.size())) return {buf, false};
  tmp[static_cast<std::size_t>(selected)] = buf.Text();
  selected = next;
  Buffer fresh;
  fresh.InsertText(tmp[static_cast<std::size_t>(selected)], false, true);
  return {std::move(fresh), true};
}

std::pair<Buffer, bool> History::Older(const Buffer& buf) { return Step(buf, -1); }

std::pair<Buffer, bool> History::Newer(const Buffer& buf) { return Step(buf, +1); }

}  // namespace orvex::lineeditor
