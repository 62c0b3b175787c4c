#include "lineeditor/keys.h"

#include <string>
#include <vector>

namespace orvex::lineeditor {
namespace {

struct KeyRow {
  Key key;
  std::string bytes;
};

std::vector<KeyRow> BuildTable() {
  std::vector<KeyRow> rows;
  const auto add = [&](Key k, std::string b) { rows.push_back({k, std::move(b)}); };
  add(Key::Escape, "\x1b");
  add(Key::ControlSpace, std::string(1, '\0'));
  for (int i = 1; i <= 8; ++i) add(static_cast<Key>(static_cast<int>(Key::ControlA) + i - 1), std::string(1, char(i)));
  add(Key::Tab, "\t");
  add(Key::Enter, "\n");
  for (int i = 11; i <= 26; ++i) add(static_cast<Key>(static_cast<int>(Key::ControlA) + i - 1), std::string(1, char(i)));
  add(Key::ControlBackslash, "\x1c");
  add(Key::ControlSquareClose, "\x1d");
  add(Key::ControlCircumflex, "\x1e");
  add(Key::ControlUnderscore, "\x1f");
  add(Key::Backspace, "\x7f");
  const std::pair<Key, const char*> escapes[] = {
      {Key::Up, "[A"}, {Key::Up, "OA"}, {Key::Down, "[B"}, {Key::Down, "OB"},
      {Key::Right, "[C"}, {Key::Right, "OC"}, {Key::Left, "[D"}, {Key::Left, "OD"},
      {Key::Home, "[H"}, {Key::Home, "[1~"}, {Key::Home, "[7~"},
      {Key::End, "[F"}, {Key::End, "[4~"}, {Key::End, "[8~"},
      {Key::Delete, "[3~"}, {Key::ShiftDelete, "[3;2~"}, {Key::ControlDelete, "[3;5~"},
      {Key::PageUp, "[5~"}, {Key::PageDown, "[6~"}, {Key::BackTab, "[Z"}, {Key::Insert, "[2~"},
      {Key::ControlUp, "[1;5A"}, {Key::ControlUp, "[5A"}, {Key::ControlDown, "[1;5B"}, {Key::ControlDown, "[5B"},
      {Key::ControlRight, "[1;5C"}, {Key::ControlRight, "[5C"}, {Key::ControlLeft, "[1;5D"}, {Key::ControlLeft, "[5D"},
      {Key::ShiftUp, "[1;2A"}, {Key::ShiftDown, "[1;2B"}, {Key::ShiftRight, "[1;2C"}, {Key::ShiftLeft, "[1;2D"},
      {Key::F1, "OP"}, {Key::F2, "OQ"}, {Key::F3, "OR"}, {Key::F4, "OS"},
      {Key::F2, "[[B"}, {Key::F3, "[[C"}, {Key::F4, "[[D"}, {Key::F5, "[[E"},
      {Key::F5, "[15~"}, {Key::F6, "[17~"}, {Key::F7, "[18~"}, {Key::F8, "[19~"},
      {Key::F9, "[20~"}, {Key::F10, "[21~"}, {Key::F11, "[23~"}, {Key::F12, "[24~"},
      {Key::F13, "[1;2P"}, {Key::F14, "[1;2Q"}, {Key::F16, "[1;2R"},
      {Key::Ignore, "[E"},
  };
  for (const auto& [k, seq] : escapes) add(k, std::string("\x1b") + seq);
  return rows;
}

const std::vector<KeyRow>& Table() {
  static const std::vector<KeyRow> table = BuildTable();
  return table;
}

}  // namespace

Key GetKey(std::string_view read) {
  for (const KeyRow& row : Table()) {
    if (row.bytes == read) return row.key;
  }
  return Key::NotDefined;
}

bool IsKeyTablePrefix(std::string_view bytes) {
  for (const KeyRow& row : Table()) {
    if (std::string_view(row.bytes).starts_with(bytes)) return true;
  }
  return false;
}

}  // namespace orvex::lineeditor
