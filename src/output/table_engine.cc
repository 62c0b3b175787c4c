/*
 * Measures, fits and draws framed text tables by display width. A renderer creates its columns
 * with tableHeaderAssemble, shrinks the measured widths with getColWides, stores them in each
 * Column's Width and then draws head, rows and end. The drawing functions keep no state: they read
 * Width and append to the caller's string, so widths must stay the same from head to end and be at
 * least kMinColumnWidth, or borders and cells no longer line up. Cell texts should be wrapped with
 * splitValue beforehand, because drawing breaks a cell only at its line breaks.
 */
#include "output/table_engine.h"

#include <utf8proc.h>

#include <algorithm>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "output/display_width.h"
#include "output/render_common.h"
#include "util/json_indent.h"
#include "util/terminal_size.h"

namespace orvex::output {
namespace {

// ASCII blanks are not listed because IsSeparator settles everything below 0x80 before asking
// here.
bool IsUnicodeSpace(char32_t c) {
  switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Where a new word of a label begins.
bool IsSeparator(char32_t c) {
  if (c < 0x80) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return !(alnum || c == '_');
  }
  // Beyond ASCII only white space separates: U+3000 starts a new word, an em dash does not.
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND:
      return false;
    default:
      return IsUnicodeSpace(c);
  }
}

void AppendRune(char32_t c, std::string& out) {
  utf8proc_uint8_t buf[4];
  const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Draws one line of a cell and the bar to its right; the caller draws the leftmost bar. A cell
// with fewer lines than its row is filled up with blanks.
void AppendCellLine(std::string& out, const std::vector<std::string_view>& lines, size_t i, AlignMode align,
                    int width) {
  if (i < lines.size()) {
    out += alignCellOfTable(lines[i], align, width);
  } else {
    out.append(static_cast<size_t>(std::max(width, 0)), ' ');
  }
  out += '|';
}

// Widths of 3 and 4 give "+---+----+". The clamp to 0 matters because a negative width cast to
// size_t would become huge.
std::string Border(const std::vector<Column>& columns) {
  std::string line = "+";
  for (const auto& c : columns) {
    line.append(static_cast<size_t>(std::max(c.Width, 0)), '-');
    line += '+';
  }
  line += '\n';
  return line;
}

}  // namespace

void WidthTable::Add(const std::string& name, int width) {
  widths[name] = width;
  total += width;
}

int WidthTable::Get(const std::string& name) const {
  auto it = widths.find(name);
  return it == widths.end() ? 0 : it->second;
}

int getTerminalWide() {
  // A reported width of 0 is treated like one that cannot be read.
  if (auto columns = util::TerminalColumns(); columns && *columns > 0) return *columns;
  common::Warnln(common::GetMessage("OUTPUT_CHANGE_TERMINAL_ERROR"));
  return kDefaultTerminalWidth;
}

std::string TitleLabel(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  // Starting with a blank makes the first character count as the beginning of a word.
  char32_t prev = U' ';
  size_t i = 0;
  while (i < name.size()) {
    const size_t start = i;
    const char32_t c = NextRune(name, i);
    const char32_t title = IsSeparator(prev) ? static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(c))) : c;
    if (title == c) {
      out.append(name.substr(start, i - start));  // keeps invalid bytes as they are
    } else {
      AppendRune(title, out);
    }
    prev = c;
  }
  return out;
}

// Both checks come before the first push_back, so a failure leaves `columns` as it was. The widths
// set here cover the names only; renderers replace them once the data is measured.
common::Result<void> tableHeaderAssemble(std::vector<Column>& columns, const std::vector<std::string>& names,
                                         int terminalWidth, std::string_view option) {
  if (names.empty() || (names.size() == 1 && names[0] == kRowNumberColumn)) {
    return common::Fail(PlainError(common::GetMessageWithOneParam("PARAM_MISSING_ERROR", option)));
  }
  // A column needs at least 3 plus its bar, and the frame one more bar: three columns need 13.
  if (static_cast<long long>(terminalWidth) < 4LL * static_cast<long long>(names.size()) + 1) {
    return common::Fail(PlainError(common::GetMessage("TOO_MANY_COLUMNS_TO_DISPLAY_ERROR")));
  }
  for (const auto& name : names) {
    Column c;
    c.Name = name;
    c.Label = TitleLabel(name);
    c.Align = AlignCenter;
    c.Width = std::max(static_cast<int>(getPrintLen(name).width), kMinColumnWidth);
    columns.push_back(std::move(c));
  }
  return {};
}

// With a console of 40 and widths 5, 30 and 30, the first share is (40 - 3 - 2) / 3 = 11, so 5 is
// kept and 40 - (5 + 1 + 2) = 32 remains. The next share is (32 - 2 - 2) / 2 = 14, which neither
// column fits, so both get 14. With 4 bars the table takes 37.
WidthTable getColWides(const WidthTable& table, int terminalWidth) {
  const long long n = static_cast<long long>(table.widths.size());
  if (terminalWidth >= static_cast<long long>(table.total) + n + 1) return table;
  WidthTable fitted;
  std::vector<std::pair<std::string, int>> remaining(table.widths.begin(), table.widths.end());
  long long available = terminalWidth;
  while (!remaining.empty()) {
    const long long m = static_cast<long long>(remaining.size());
    const long long share = (available - m - 2) / m;
    std::vector<std::pair<std::string, int>> rest;
    long long keptSum = 0, keptCount = 0;
    for (auto& entry : remaining) {
      if (entry.second <= share) {
        fitted.Add(entry.first, entry.second);
        keptSum += entry.second;
        ++keptCount;
      } else {
        rest.push_back(std::move(entry));
      }
    }
    // No column fits the share, so all that remain are cut to it. Otherwise at least one column
    // left `remaining`, which is why the loop ends.
    if (keptCount == 0) {
      for (const auto& entry : rest) fitted.Add(entry.first, static_cast<int>(share));
      break;
    }
    available -= keptSum + keptCount + 2;
    remaining = std::move(rest);
  }
  return fitted;
}

// Fills each line as far as it goes: "abcdefg" at width 3 becomes "abc", "def" and "g".
std::string splitValue(std::string_view text, int width) {
  std::string out;
  out.reserve(text.size() + text.size() / std::max(width, 1));
  int running = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const int w = getRunePrintLen(NextRune(text, i));
    // A double-width character that would pass the edge moves to the next line. The test for
    // running > 0 lets a character wider than the whole line stand alone instead of following an
    // empty line.
    if (running > 0 && running + w > width) {
      out += '\n';
      running = 0;
    }
    out.append(text.substr(start, i - start));
    running += w;
    // Breaks as soon as a line is full, but only if text follows, so the result gains no trailing
    // line break.
    if (running >= width && i < text.size()) {
      out += '\n';
      running = 0;
    }
  }
  return out;
}

// An odd remainder goes to the right when centring: "ab" at width 5 gets one blank before and two
// after. The result may hold line breaks when the text is too long, so AppendTableHead splits it
// again.
std::string alignCellOfTable(std::string_view text, AlignMode align, int width) {
  const int w = std::max(width, kMinColumnWidth);
  const PrintLen len = getPrintLen(text);
  const int d = w - static_cast<int>(len.width);
  std::string out;
  if (len.doubleCount == 0) {
    if (d < 0) return splitValue(text, w);
    int left = 0;
    if (align == AlignCenter) left = d / 2;
    if (align == AlignRight) left = d;
    out.reserve(text.size() + static_cast<size_t>(d));
    out.append(static_cast<size_t>(left), ' ');
    out.append(text);
    out.append(static_cast<size_t>(d - left), ' ');
    return out;
  }
  // Too little room to centre: one spare column goes to the right, and a text that is too wide
  // comes back whole.
  if (d < 2) {
    out.append(text);
    if (d > 0) out.append(static_cast<size_t>(d), ' ');
    return out;
  }
  out.append(static_cast<size_t>(d / 2), ' ');
  out.append(text);
  out.append(static_cast<size_t>(d - d / 2), ' ');
  return out;
}

// A leading quote means the name is already quoted, and quoting it again would change its meaning.
std::string quoteSpecialColKey(std::string_view name) {
  if (!name.empty() && name.front() == '"') return std::string(name);
  size_t i = 0;
  while (i < name.size()) {
    const char32_t c = NextRune(name, i);
    if (c == U' ' || IsHan(c)) return util::QuoteLiteral(name);
  }
  return std::string(name);
}

// The lines are views into `row`, which must stay alive and unchanged until they are drawn. A row
// with fewer texts than columns gets blank cells.
void buildStandardTableBody(const std::vector<Column>& columns, std::string& out,
                            const std::vector<std::string>& row) {
  std::vector<std::vector<std::string_view>> cells;
  cells.reserve(columns.size());
  size_t height = 1;
  for (size_t c = 0; c < columns.size(); ++c) {
    cells.push_back(common::Split(c < row.size() ? std::string_view(row[c]) : std::string_view(), '\n'));
    height = std::max(height, cells.back().size());
  }
  for (size_t i = 0; i < height; ++i) {
    out += '|';
    for (size_t c = 0; c < columns.size(); ++c) AppendCellLine(out, cells[c], i, columns[c].Align, columns[c].Width);
    out += '\n';
  }
}

// Without `header` only one border is drawn, the top edge of the first row.
void AppendTableHead(const std::vector<Column>& columns, bool header, std::string& out) {
  const std::string border = Border(columns);
  if (header) {
    std::vector<std::string> labels;
    labels.reserve(columns.size());
    std::vector<std::vector<std::string_view>> lines;
    size_t height = 0;
    for (const auto& c : columns) {
      // alignCellOfTable returns a double-width text that is too wide whole;
      // wrap such a label first so that it cannot burst the frame.
      const int w = std::max(c.Width, kMinColumnWidth);
      const PrintLen len = getPrintLen(c.Label);
      labels.push_back(len.doubleCount > 0 && static_cast<int>(len.width) > w
                           ? splitValue(c.Label, w)
                           : alignCellOfTable(c.Label, AlignCenter, c.Width));
    }
    // These lines are views into `labels`, so all labels are built first and not touched again.
    for (const auto& l : labels) {
      lines.push_back(common::Split(l, '\n'));
      height = std::max(height, lines.back().size());
    }
    out += border;
    for (size_t i = 0; i < height; ++i) {
      out += '|';
      for (size_t c = 0; c < columns.size(); ++c) AppendCellLine(out, lines[c], i, AlignCenter, columns[c].Width);
      out += '\n';
    }
  }
  out += border;
}

// `first` must be true for the row right after the head; otherwise the head's closing border would
// be doubled.
void AppendTableRow(const std::vector<Column>& columns, const std::vector<std::string>& row, bool first,
                    std::string& out) {
  if (!first) out += Border(columns);
  buildStandardTableBody(columns, out, row);
}

void AppendTableEnd(const std::vector<Column>& columns, std::string& out) { out += Border(columns); }

std::string buildStandardTableContent(const std::vector<Column>& columns,
                                      const std::vector<std::vector<std::string>>& rows, bool header) {
  std::string out;
  AppendTableHead(columns, header, out);
  for (size_t r = 0; r < rows.size(); ++r) AppendTableRow(columns, rows[r], r == 0, out);
  AppendTableEnd(columns, out);
  return out;
}

}  // namespace orvex::output
