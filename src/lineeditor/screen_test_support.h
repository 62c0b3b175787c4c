// A small terminal model for tests: applies the bytes the editor writes
// (text, CR, LF as the terminal's ONLCR turns it, cursor moves, index and
// reverse index, erasing) to a grid of cells, wrapping as Linux terminals do.
#pragma once

#include <string>
#include <vector>

#include "lineeditor/unicode.h"

namespace orvex::lineeditor::testing {

// The cursor (r, c) counts from zero, and each row holds cols cells. A two-column character takes
// two of them: its code point, then U'\0' as a filler for the right half. Feed keeps nothing of a
// half-read character or escape sequence between calls, so each call needs whole ones.
class Screen {
 public:
  Screen(int rows, int cols) : rows(rows), cols(cols), cells(rows, std::u32string(cols, U' ')) {}

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = Escape(bytes, i + 1);
      } else if (b == '\r') {
        c = 0, wrap = false, ++i;
      } else if (b == '\n') {
        c = 0, wrap = false, LineFeed(), ++i;
      } else if (b < 32) {
        ++i;
      } else {
        Put(NextChar(bytes, i));
      }
    }
  }

  // The row's text, trailing blanks removed.
  std::string Row(int r) const {
    std::u32string line = cells[static_cast<std::size_t>(r)];
    // Drops the fillers, so a wide character appears once in the text.
    std::erase(line, U'\0');
    while (!line.empty() && line.back() == U' ') line.pop_back();
    return EncodeChars(line);
  }

  int rows, cols;
  int r = 0, c = 0;

 private:
  void LineFeed() {
    // On the last row the grid scrolls: the top row is lost, a blank one comes in below and r
    // stays.
    if (r == rows - 1) {
      cells.erase(cells.begin());
      cells.emplace_back(static_cast<std::size_t>(cols), U' ');
    } else {
      ++r;
    }
  }

  void Put(char32_t ch) {
    const int w = CharWidth(ch);
    if (w == 0) return;
    // A wrap put off by a full row happens here, before the next visible character. A wide
    // character never splits: with cols 10 and c 9 it goes to columns 0 and 1 of the next row.
    if (wrap || (w == 2 && c == cols - 1)) {
      c = 0, wrap = false;
      LineFeed();
    }
    cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ch;
    if (w == 2) cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c + 1)] = U'\0';
    c += w;
    // Filling the last column leaves the cursor on it and only notes the wrap, so a row of exactly
    // cols characters does not yet start a new one.
    if (c >= cols) c = cols - 1, wrap = true;
  }

  // Takes the index after ESC and returns the one after the sequence.
  std::size_t Escape(const std::string& s, std::size_t i) {
    if (i >= s.size()) return i;
    const char k = s[i];
    if (k == 'D') return LineFeedKeepColumn(), i + 1;
    if (k == 'M') {
      wrap = false;
      if (r > 0) --r;
      return i + 1;
    }
    if (k == ']') {
      while (i < s.size() && s[i] != '\x07') ++i;
      return i + 1;
    }
    if (k != '[') return i + 1;
    ++i;
    std::string params;
    while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e)) params.push_back(s[i++]);
    const char fin = s[i];
    // A missing or zero count means 1, and just the first parameter is read: "12" gives 12, "0"
    // and "?25" give 1.
    const int n = params.empty() || params[0] == '?' ? 1 : std::max(1, std::atoi(params.c_str()));
    // A colour change keeps the pending wrap; the other sequences that begin with ESC [ cancel it.
    wrap = fin == 'm' ? wrap : false;
    switch (fin) {
      case 'A': r = std::max(0, r - n); break;
      case 'B': r = std::min(rows - 1, r + n); break;
      case 'C': c = std::min(cols - 1, c + n); break;
      case 'D': c = std::max(0, c - n); break;
      case 'H': r = 0, c = 0; break;
      case 'J':
        if (params.empty()) {
          for (int x = c; x < cols; ++x) cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] = U' ';
          for (int y = r + 1; y < rows; ++y) cells[static_cast<std::size_t>(y)].assign(static_cast<std::size_t>(cols), U' ');
        } else if (params == "2") {
          for (auto& line : cells) line.assign(static_cast<std::size_t>(cols), U' ');
        }
        break;
      default: break;
    }
    return i + 1;
  }

  void LineFeedKeepColumn() {
    wrap = false;
    LineFeed();
  }

  std::vector<std::u32string> cells;
  bool wrap = false;
};

}  // namespace orvex::lineeditor::testing
