// The framed text table shared by the rows/columns renderer and the query
// renderer: columns, the console width and the fitting of column widths to
// it, wrapping of cell texts by display width, and the drawing of the frame.
//
//   +---+----+
//   |No.|Name|
//   +---+----+
//   | 1 |abc |
//   +---+----+
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace orvex::output {

// No column is narrower than this, in its frame or in its cells.
inline constexpr int kMinColumnWidth = 3;
// Used when the console width cannot be read.
inline constexpr int kDefaultTerminalWidth = 120;
// The name of the row-number column.
inline constexpr std::string_view kRowNumberColumn = "No.";

enum AlignMode : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

struct Column {
  std::string Name;   // the data's key or expression, or "No."
  std::string Label;  // header text: Name in title case
  std::string ColPath;
  AlignMode Align = AlignCenter;
  int Width = 0;      // display columns, without the frame
  int Max = 0;
};

// Width per column name; `total` is the sum over all columns (a name listed
// twice counts twice), kept apart so that a column may bear any name.
struct WidthTable {
  std::map<std::string, int> widths;
  int total = 0;

  void Add(const std::string& name, int width);
  // The width of `name` (0 when absent).
  int Get(const std::string& name) const;
};

// The console width of standard output (util::TerminalColumns). When it
// cannot be read: the OUTPUT_CHANGE_TERMINAL_ERROR warning (while warnings
// are on) and kDefaultTerminalWidth.
int getTerminalWide();

// `name` with the first character of every word in title case; a word starts
// at the beginning and after every ASCII character other than a letter, a
// digit or "_", and after every non-ASCII white space.
std::string TitleLabel(std::string_view name);

// Appends one centred column per name. Plain errors: PARAM_MISSING_ERROR for
// `option` when there are no names or only "No."; TOO_MANY_COLUMNS_TO_DISPLAY_ERROR
// when the width is below 4 * names + 1.
common::Result<void> tableHeaderAssemble(std::vector<Column>& columns, const std::vector<std::string>& names,
                                         int terminalWidth, std::string_view option);

// Fits the widths to the console: unchanged when total + columns + 1 fit;
// otherwise columns that are narrower than an even share keep their width,
// round by round, and the rest share what is left.
WidthTable getColWides(const WidthTable& table, int terminalWidth);

// Wraps a text into lines of at most `width` display columns, breaking
// anywhere; lines joined with "\n".
std::string splitValue(std::string_view text, int width);

// Pads (left, centre, right) a text to max(width, 3) display columns, or
// wraps it with splitValue when longer. A text with double-width characters
// is centred and never wrapped.
std::string alignCellOfTable(std::string_view text, AlignMode align, int width);

// A name holding a Han character or a blank, and not beginning with '"',
// as a quoted JMESPath identifier; every other name unchanged.
std::string quoteSpecialColKey(std::string_view name);

// The whole table: with `header`, the border and the header lines first;
// then the border, every row (border between rows) and the border. Every
// line ends with "\n". Each row holds one cell text per column.
std::string buildStandardTableContent(const std::vector<Column>& columns,
                                      const std::vector<std::vector<std::string>>& rows, bool header);

// buildStandardTableContent drawn a row at a time, for renderers that hand
// the text on as it grows: the head (with `header`, the border and the
// header lines; then the border), each row (a border before all but the
// first), the end (the border).
void AppendTableHead(const std::vector<Column>& columns, bool header, std::string& out);
void AppendTableRow(const std::vector<Column>& columns, const std::vector<std::string>& row, bool first,
                    std::string& out);
void AppendTableEnd(const std::vector<Column>& columns, std::string& out);

// Appends the lines of one row (as tall as its tallest cell) to `out`.
void buildStandardTableBody(const std::vector<Column>& columns, std::string& out,
                            const std::vector<std::string>& row);

}  // namespace orvex::output
