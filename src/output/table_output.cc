/*
 * Turns a JSON answer into a framed text table. DrawTable picks the rows with the rows expression,
 * then hands them on by kind: an object is one row, a list one row per element, a single value one
 * cell. Each kind checks the columns, assembles the header, measures the values, fits the widths
 * to the console and only then draws. That order matters when printing, because drawn rows may
 * already be out and a failure has to return the answer instead. Columns and expression are filled
 * in on a private copy of the options.
 */
#include "output/table_output.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "output/answer.h"
#include "output/render_common.h"
#include "output/table_engine.h"
#include "output/text_out.h"
#include "output/value_lookup.h"
#include "util/json_path.h"

namespace orvex::output {
namespace {

using config::OutputInfo;
using jmespath::Type;

// A key whose value is null still counts as present; such a cell is left empty later.
bool Has(const Value& object, std::string_view key) { return object.type() == Type::Object && object.Find(key); }

// Every column other than exactly "No." must be a key of the object, or of
// at least one object element of the list.
common::Result<void> checkCols(const Value& value, const OutputInfo& info) {
  for (const auto& field : info.Fields) {
    if (field == kRowNumberColumn) continue;
    // Starting from true lets single values through, since they have no keys to check. For a list
    // it is reset, and one element with the key is enough: extra passes for servers although only
    // one of them has it.
    bool found = true;
    if (value.type() == Type::Object) {
      found = Has(value, field);
    } else if (value.type() == Type::Array) {
      found = false;
      for (size_t i = 0, n = value.size(); i < n && !found; ++i) found = Has(value.at(i), field);
    }
    if (!found) {
      return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_PARAM_INCORRECT_ERROR", info.TableColsKey, field)));
    }
  }
  return {};
}

void completeColumns(OutputInfo& info, const Value& list) {
  // Needs a list with at least one element. Names are appended, so a typed row-number column stays
  // in front: No. becomes No., id, name. Keys that first appear in later elements get no column.
  const Value first = list.at(0);
  if (first.type() == Type::Object) {
    first.ForEachMember([&](std::string_view key, const Value&) { info.Fields.emplace_back(key); });
  } else {
    // Plain values have no key, so the column is named after the last part of the rows expression,
    // such as names.
    info.Fields.emplace_back(LastSegment(info.FilterExpression));
  }
}

common::Result<void> checkFields(OutputInfo& info, const Value& list) {
  // A lone row-number column, in any letter case, counts as no choice of columns and leads to the
  // same completion as an empty list. Any other choice is checked, not extended.
  if (info.Fields.empty() || (info.Fields.size() == 1 && common::EqualFold(info.Fields[0], kRowNumberColumn))) {
    completeColumns(info, list);
    return {};
  }
  return checkCols(list, info);
}

// The widest byte length of the text forms of `found` (of each element of a list).
int getCurLen(int width, const Value& found) {
  // Bytes are counted, not console columns: a Han character counts 3 but is drawn 2 wide, so such
  // a column can come out wider than its text.
  if (found.type() != Type::Array) return std::max(width, static_cast<int>(ValueText(found).size()));
  for (size_t i = 0, n = found.size(); i < n; ++i) width = std::max(width, static_cast<int>(ValueText(found.at(i)).size()));
  return width;
}

// The prefix selects what is measured: empty for a single object, or the wrapped list with [*]. so
// that one expression covers the column in all rows. Each width starts from the label's, so a
// value can widen a column but not narrow it.
WidthTable getMaxLength(const std::vector<Column>& columns, const Value& value, size_t rowCount,
                        const std::string& prefix, std::string_view option) {
  WidthTable table;
  for (const auto& c : columns) {
    if (c.Name == kRowNumberColumn) {
      // The highest row number decides: 999 rows fit the usual 3 columns, 1000 rows need 4. An
      // object passes 0, which leaves the label width.
      table.Add(c.Name, std::max(c.Width, static_cast<int>(std::to_string(rowCount).size())));
      continue;
    }
    const std::string expression = prefix + quoteSpecialColKey(c.Name);
    // A projected column is a list: read one element at a time.
    if (auto projected = WidestProjected(expression, value)) {
      table.Add(c.Name, std::max(c.Width, projected->width));
      continue;
    }
    auto found = getSpecifiedValueForTable(expression, value, option);
    // A failed lookup is no error here; the column falls back to its label width.
    table.Add(c.Name, found ? getCurLen(c.Width, *found) : c.Width);
  }
  return table;
}

// A name the query language reads as one member name: [A-Za-z_][A-Za-z0-9_]*.
bool IsPlainIdentifier(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  // The cast to unsigned char is needed because isalnum is undefined for negative values, and the
  // test against 0x80 keeps bytes of multi-byte characters out whatever the locale. A name with
  // such bytes goes through the quoted lookup instead.
  return std::all_of(name.begin(), name.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '_' || (c < 0x80 && std::isalnum(c));
  });
}

// The text of column `c` in `row`; nullopt when the row has no value for it.
// `scalarRows`: the rows are the plain values of a list, shown in the data column.
std::optional<std::string> CellText(const Column& c, const Value& row, size_t rowNumber, std::string_view option,
                                    bool scalarRows) {
  if (c.Name == kRowNumberColumn) return std::to_string(rowNumber);
  // The flag is taken from the first element alone, so an object further down a list of plain
  // values still has its cells looked up by column name.
  if (scalarRows && row.type() != Type::Object) return ValueText(row);
  if (row.type() == Type::Object && IsPlainIdentifier(c.Name)) {
    // What the lookup below gives for a plain name, without evaluating.
    auto member = row.Find(c.Name);
    // A null member is treated like a missing one, so the cell stays empty and does not count as a
    // value when widths are chosen.
    if (!member || member->is_null()) return std::nullopt;
    return ValueText(*member);
  }
  auto found = getSpecifiedValueForTable(quoteSpecialColKey(c.Name), row, option);
  if (!found) return std::nullopt;
  return ValueText(*found);
}

// One text per column, wrapped to the column's width.
std::vector<std::string> getColsRowValue(const std::vector<Column>& columns, const Value& row, size_t rowNumber,
                                         std::string_view option, bool scalarRows) {
  std::vector<std::string> cells;
  cells.reserve(columns.size());
  for (const auto& c : columns) {
    auto text = CellText(c, row, rowNumber, option, scalarRows);
    // A missing value still adds an empty cell, which keeps cells and columns at the same index.
    // The widths must be final by now, since the text is wrapped to them here.
    cells.push_back(text ? splitValue(*text, c.Width) : std::string());
  }
  return cells;
}

// A column that finds its value in some row takes its fitted width; one
// that finds none keeps the width of its label. Rows are read until each
// column found one.
void FitColumns(std::vector<Column>& columns, const WidthTable& fitted, size_t rows,
                const std::function<Value(size_t)>& rowAt, std::string_view option, bool scalarRows) {
  std::vector<bool> found(columns.size(), false);
  // Counts the columns still without a value, so reading stops early: when the first row fills
  // them all, no second row is read.
  size_t left = columns.size();
  for (size_t i = 0; i < rows && left > 0; ++i) {
    const Value row = rowAt(i);
    for (size_t k = 0; k < columns.size(); ++k) {
      if (found[k] || !CellText(columns[k], row, i + 1, option, scalarRows)) continue;
      found[k] = true;
      --left;
      // The fitted width can be below the minimum, even 0 on a very narrow console, so it is
      // raised here before any text is wrapped to it.
      columns[k].Width = std::max(fitted.Get(columns[k].Name), kMinColumnWidth);
    }
  }
}

// The table drawn into `out` a row at a time.
void DrawRows(const std::vector<Column>& columns, size_t rows, const std::function<Value(size_t)>& rowAt,
              std::string_view option, bool scalarRows, TextOut& out) {
  AppendTableHead(columns, true, out.text());
  for (size_t i = 0; i < rows; ++i) {
    // Cells are looked up again for each row instead of being kept from the width pass, so the
    // wrapped text of only one row is held at a time. The i == 0 argument marks the first row.
    AppendTableRow(columns, getColsRowValue(columns, rowAt(i), i + 1, option, scalarRows), i == 0, out.text());
    out.Piece();
  }
  AppendTableEnd(columns, out.text());
}

common::Result<void> getMapKind(OutputInfo& info, const Value& object, int width, TextOut& out) {
  common::CLIDebug("Printing map data…");
  // An empty column list passes this check and is refused by the header assembly below, which
  // reports the option as required.
  if (auto r = checkCols(object, info); !r) return common::Fail(UseTagged(r.error()));
  std::vector<Column> columns;
  if (auto r = tableHeaderAssemble(columns, info.Fields, width, info.TableColsKey); !r) {
    return common::Fail(UseTagged(r.error()));
  }
  const WidthTable fitted = getColWides(getMaxLength(columns, object, 0, "", info.TableColsKey), width);
  // There is only one row, so the index is ignored and the object itself is returned.
  auto rowAt = [&](size_t) { return object; };
  FitColumns(columns, fitted, 1, rowAt, info.TableColsKey, false);
  DrawRows(columns, 1, rowAt, info.TableColsKey, false, out);
  return {};
}

common::Result<void> getArrayKind(OutputInfo& info, const Value& list, int width, TextOut& out) {
  common::CLIDebug("Printing array or slice data…");
  // Must come first: completing the columns and the test for plain values both read element 0.
  if (list.size() == 0) return common::Fail(UseTagged(PlainError(common::GetMessage("TABLE_OUTPUT_NOT_SLICE_ERROR"))));
  if (auto r = checkFields(info, list); !r) return common::Fail(UseTagged(r.error()));
  std::vector<Column> columns;
  if (auto r = tableHeaderAssemble(columns, info.Fields, width, info.TableColsKey); !r) {
    return common::Fail(UseTagged(r.error()));
  }
  const size_t n = list.size();
  const std::string name = CliName();
  // A list of plain values has no keys to look up: each value is its row's
  // data cell, and the column is as wide as the widest of them.
  const bool scalarRows = list.at(0).type() != Type::Object;
  // The list gets a name so that a column can be measured with a single expression, the command
  // name followed by [*]. and the key.
  const Value wrapper = Value::Hash({{name, list}});
  WidthTable table = getMaxLength(columns, wrapper, n, name + "[*].", info.TableColsKey);
  if (scalarRows) {
    for (auto& [key, w] : table.widths) {
      if (key == kRowNumberColumn) continue;
      const int raised = getCurLen(w, list);
      // The total has to move with the width, because the fitting works from the same table. A
      // label of 5 with a longest value of 9 adds 4 to both.
      table.total += raised - w;
      w = raised;
    }
  }
  const WidthTable fitted = getColWides(table, width);
  auto rowAt = [&](size_t i) { return list.at(i); };
  FitColumns(columns, fitted, n, rowAt, info.TableColsKey, scalarRows);
  DrawRows(columns, n, rowAt, info.TableColsKey, scalarRows, out);
  return {};
}

common::Result<void> getBasicKind(OutputInfo& info, const Value& value, int width, TextOut& out) {
  common::CLIDebug("Printing basic data…");
  // The only data column a single value can have is the last part of its expression:
  // servers[0].name accepts name.
  const std::string key(LastSegment(info.FilterExpression));
  const auto& fields = info.Fields;
  auto incorrect = [&](const std::string& field) {
    return common::Fail(UseTagged(PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_PARAM_INCORRECT_ERROR", info.TableColsKey, field))));
  };
  if (fields.empty()) {
    return common::Fail(UseTagged(PlainError(common::GetMessageWithOneParam("PARAM_MISSING_ERROR", info.TableColsKey))));
  }
  // What gets past these checks is the key alone, the row-number column followed by the key, or
  // the row-number column alone. The last is refused by the header assembly as a missing option.
  if (fields.size() == 1 && fields[0] != kRowNumberColumn && fields[0] != key) return incorrect(fields[0]);
  if (fields.size() == 2 && fields[0] == kRowNumberColumn && fields[1] != key) return incorrect(fields[1]);
  if ((fields.size() == 2 && fields[0] != kRowNumberColumn) || fields.size() >= 3) {
    return common::Fail(UseTagged(PlainError(common::GetMessageWithOneParam("PARAM_INVALID_VALUE_ERROR", info.TableColsKey))));
  }
  std::vector<Column> columns;
  if (auto r = tableHeaderAssemble(columns, fields, width, info.TableColsKey); !r) {
    return common::Fail(UseTagged(r.error()));
  }
  const std::string text = ValueText(value);
  WidthTable table;
  std::string joined;
  for (const auto& f : fields) joined += (joined.empty() ? "" : ",") + f;
  if (joined.find(kRowNumberColumn) != std::string::npos) table.Add(std::string(kRowNumberColumn), kMinColumnWidth);
  table.Add(key, static_cast<int>(std::max(text.size(), key.size())));
  const WidthTable fitted = getColWides(table, width);
  std::vector<std::string> row;
  for (auto& c : columns) {
    // With one row and a value that is known to exist, the fitted width is applied directly,
    // without the search for a column's first value.
    c.Width = std::max(fitted.Get(c.Name), kMinColumnWidth);
    row.push_back(splitValue(c.Name == kRowNumberColumn ? std::string("1") : text, c.Width));
  }
  AppendTableHead(columns, true, out.text());
  AppendTableRow(columns, row, true, out.text());
  AppendTableEnd(columns, out.text());
  return {};
}

// Rows given as a list of indexes of one list: servers[0],[2].
common::Result<Value> compatibleInput(const OutputInfo& info, const Value& value) {
  const std::string& expr = info.FilterExpression;
  const std::string& option = info.TableRowsKey;
  // Take servers[2],[0]: the part from the first bracket holds 4 brackets and leaves 2,0 once they
  // are removed, so two indexes match two pairs. With servers[0],[1],2 three parts meet two pairs,
  // which is a syntax error.
  const std::string_view last = LastSegment(expr);
  const size_t p = last.find('[');
  // An expression that goes on after the indexes, like a[0],[1].b, ends in a segment without a
  // bracket and stops here.
  if (p == std::string_view::npos) {
    return common::Fail(PlainError(common::GetMessageWithOneParam("OLD_INPUT_ROWS_SYNTAX_ERROR", option)));
  }
  std::string remainder;
  size_t brackets = 0;
  for (char c : last.substr(p)) {
    if (c == '[' || c == ']') {
      ++brackets;
    } else {
      remainder += c;
    }
  }
  if (brackets % 2 != 0) {
    return common::Fail(PlainError(common::GetMessageWithOneParam("OUTPUT_ROWS_BRACKET_MISSING_ERROR", option)));
  }
  const std::vector<std::string_view> parts = common::Split(remainder, ',');
  if (parts.size() != brackets / 2) {
    return common::Fail(PlainError(common::GetMessageWithOneParam("OLD_INPUT_ROWS_SYNTAX_ERROR", option)));
  }
  // Relies on LastSegment returning a view into expr itself, so that the pointer difference is an
  // offset. For a.b[0],[1] it is 2 + 1 = 3, and the list is looked up as a.b.
  const size_t cut = static_cast<size_t>(last.data() - expr.data()) + p;
  auto list = getSpecifiedValueForTable(std::string_view(expr).substr(0, cut), value, option);
  if (!list) return list;
  if (list->type() != Type::Array) {
    return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_PARAM_NOT_ARRAY_ERROR", option, last)));
  }
  const std::string_view name = last.substr(0, p);
  const long long n = static_cast<long long>(list->size());
  Value::Items selected;
  for (const auto& part : parts) {
    // Parsed as signed so that -1 is reported as out of range rather than as a malformed index.
    const auto index = util::ParseSignedDecimal(part);
    if (!index) {
      return common::Fail(PlainError(common::GetMessageWithThreeParam("ROWS_PARAM_INDEX_ERROR", option, name, part)));
    }
    if (*index < 0 || *index >= n) {
      return common::Fail(PlainError(
          common::GetMessageWithFourParam("ROWS_PARAM_OUT_RANGE_ERROR", option, name, std::to_string(n), part)));
    }
    // Rows keep the order in which the indexes were typed, and an index given twice gives two
    // rows.
    selected.push_back(list->at(static_cast<size_t>(*index)));
  }
  return Value::List(std::move(selected));
}

}  // namespace

namespace {

// GetTableLines into `out`: nothing is drawn before every check passed.
common::Result<void> DrawTable(const config::OutputInfo& original, const Value& value, TextOut& out) {
  // The copy is needed because the root case replaces the expression and a list may add columns,
  // while the caller's options must stay as they were.
  OutputInfo info = original;
  Value rows;
  if (info.FilterExpression.empty()) {
    common::Warnln(common::GetMessage("ROOT_ELEMENT_EXPLAIN_ERROR"));
    // Without a rows expression the columns are looked up in the answer itself, and a failed
    // lookup is reported ahead of the null check below.
    for (const auto& field : info.Fields) {
      if (field == kRowNumberColumn) continue;
      if (auto r = getSpecifiedValueForTable(field, value, info.TableColsKey); !r) {
        return common::Fail(UseTagged(r.error()));
      }
    }
    // The whole answer wrapped under the command name, whose lookup gives
    // the answer itself.
    info.FilterExpression = CliName();
    if (value.is_null()) {
      return common::Fail(common::UseTagError(common::GetMessageWithOneParam("NOT_ROOT_ELEMENT_ERROR", info.TableRowsKey)));
    }
    rows = value;
  } else if (info.FilterExpression.find("],[") != std::string::npos) {
    auto selected = compatibleInput(info, value);
    if (!selected) return common::Fail(UseTagged(selected.error()));
    rows = std::move(*selected);
  } else {
    auto found = getSpecifiedValueForTable(info.FilterExpression, value, info.TableRowsKey);
    if (!found) return common::Fail(UseTagged(found.error()));
    rows = std::move(*found);
  }
  const int width = getTerminalWide();
  switch (rows.type()) {
    case Type::Object: return getMapKind(info, rows, width, out);
    case Type::Array: return getArrayKind(info, rows, width, out);
    case Type::String:
    case Type::Number:
    case Type::Boolean: return getBasicKind(info, rows, width, out);
    default: break;
  }
  return common::Fail(common::CliTagError(common::GetMessageWithOneParam("UNSUPPORTED_PRINT_ERROR", KindName(rows))));
}

// The table error becomes the cause inside the reported message, while the answer remains the
// output text, so the user still gets the data.
OutputText TableFailed(std::string_view text, const common::CliErrorType& error) {
  return FailedOutput(text, Rewrapped(error, common::GetMessageWithTwoParam("OUTPUT_KNOWN_ERROR", "table",
                                                                            error.errMessage)));
}

// The decoder gives only a plain message, so the tag is set here; there is no earlier error to
// take it from.
OutputText DecodeFailed(std::string_view text, const std::string& error) {
  common::CLIDebug("An error occurred when outputting table data. Cause: " + error);
  return FailedOutput(text, common::UseTagError(common::GetMessageWithTwoParam("OUTPUT_KNOWN_ERROR", "table", error)));
}

}  // namespace

OutputText TableOutput(const config::OutputInfo& info, std::string_view text) {
  auto answer = DecodeAnswer(text);
  if (!answer) return DecodeFailed(text, answer.error());
  auto lines = GetTableLines(info, answer->root());
  if (!lines) return TableFailed(text, lines.error());
  return OutputText{std::move(*lines), std::nullopt, {}};
}

std::optional<OutputText> PrintTableOutput(const config::OutputInfo& info, std::string_view text, std::ostream* w) {
  auto answer = DecodeAnswer(text);
  if (!answer) return DecodeFailed(text, answer.error());
  TextOut out(w);
  // Safe to return the answer on failure only as long as DrawTable writes nothing before its last
  // check; a new check has to go ahead of the drawing calls.
  if (auto drawn = DrawTable(info, answer->root(), out); !drawn) return TableFailed(text, drawn.error());
  out.Append("\n");
  return std::nullopt;
}

common::Result<std::string> GetTableLines(const config::OutputInfo& info, const Value& value) {
  // Without a stream the text is gathered in memory and taken out whole, without the closing
  // newline that the printing path adds.
  TextOut out;
  if (auto drawn = DrawTable(info, value, out); !drawn) return common::Fail(drawn.error());
  return out.Take();
}

common::Result<std::string> GetTableLines(const config::OutputInfo& info, const Json& value) {
  // The JSON value only has to live through this call, since the result is a string of its own.
  return GetTableLines(info, Value::Borrow(value));
}

}  // namespace orvex::output
