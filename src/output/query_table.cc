/*
 * Draws a query result as a framed text table, with lists and other values taking separate paths
 * out of formatTableResult. Both paths settle the column names, measure the texts in bytes, let
 * getColWides shrink the widths to the console, and only then draw head, rows and end into the
 * TextOut. Whatever can fail comes before the first drawn character, so an error leaves the output
 * untouched. The Column records are shared by these steps: their final Width has to be set before
 * the head is drawn, because borders and cells both read it.
 */
#include "output/query_table.h"

#include <algorithm>

#include "common/console.h"
#include "common/messages.h"
#include "output/render_common.h"
#include "output/table_engine.h"
#include "output/value_lookup.h"

namespace orvex::output {
namespace {

using config::Output;
using jmespath::Type;

bool IsStructured(const Value& v) { return v.type() == Type::Array || v.type() == Type::Object; }

// What measuring a list yields. `names` holds the drawing order, which the sorted map in `widths`
// cannot give ("10" sorts before "2"). Lists that begin with an object keep the defaults of both
// flags; other lists drop the header.
struct Columns {
  std::vector<std::string> names;
  WidthTable widths;
  bool header = true;
  bool mixed = false;
};

// Bytes, not display columns: a Han character counts 3 here but takes 2 columns, so such a column
// may come out wider than its text needs.
int ByteLen(const Value& v) { return static_cast<int>(ValueText(v).size()); }

// The widest text form: 0 for no value, the widest element of a list.
int getMaxLen(const Value& found) {
  if (found.is_null()) return 0;
  if (found.type() != Type::Array) return ByteLen(found);
  int width = 0;
  for (size_t i = 0, n = found.size(); i < n; ++i) width = std::max(width, ByteLen(found.at(i)));
  return width;
}

// For each name, the larger of the name's own length and its longest text. `prefix` turns the name
// into a query on `value`: "[]." with "id" asks for "[].id", the ids of a list's elements.
WidthTable getColumnsWide(const std::vector<std::string>& names, const Value& value, std::string_view prefix) {
  WidthTable table;
  for (const auto& name : names) {
    int width = static_cast<int>(name.size());
    if (name == kRowNumberColumn) {
      const size_t count = IsStructured(value) ? value.size() : 0;
      const int digits = static_cast<int>(std::to_string(count).size());
      // The name "No." already takes 3, so only counts from 1000 on widen the column.
      if (digits > 3) width = digits;
    } else {
      const std::string query = std::string(prefix) + name;
      // A projected column read one element at a time, when it finds a value.
      std::optional<int> longest;
      if (auto projected = WidestProjected(query, value); projected && projected->anyNotEmpty) {
        longest = projected->width;
      } else {
        // A lookup that fails is only reported through CLIDebug and counts as 0, which leaves the
        // column at the width of its name.
        auto found = getSpecifiedValue(query, value, kQueryOption);
        if (!found) common::CLIDebug(found.error().errMessage);
        longest = found ? getMaxLen(*found) : 0;
      }
      if (*longest >= width) width = *longest;
    }
    table.Add(name, width);
  }
  return table;
}

// Sorting makes the column order independent of the order in which ForEachMember visits; by bytes,
// "ID" comes before "id".
std::vector<std::string> SortedKeys(const Value& object) {
  std::vector<std::string> keys;
  keys.reserve(object.size());
  object.ForEachMember([&](std::string_view key, const Value&) { keys.emplace_back(key); });
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Compares neighbours and stops at the first difference. A null is passed over only as the left
// one of a pair, so [null, 1, 2] is not mixed while [1, null] is.
bool isDataWithDiffEleType(const Value& list) {
  Type next = list.size() > 0 ? list.at(0).type() : Type::Null;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const Type kind = next;
    next = list.at(i + 1).type();
    if (kind == Type::Null) continue;
    if (kind != next) return true;
  }
  return false;
}

// For a list that is not mixed and does not begin with an object. A list of lists gets one column
// per position, as many as its longest element has. If all elements are empty lists no name is
// added, and tableHeaderAssemble later refuses the table.
void getNonKeyDataWides(const Value& list, Columns& out) {
  for (size_t i = 0; i < list.size(); ++i) {
    const Value e = list.at(i);
    // In a list that is not mixed this happens at the first element or not at all, so the single
    // column is named "0" and is measured over the whole list.
    if (e.type() != Type::Array) {
      int width = kMinColumnWidth;
      for (size_t k = 0; k < list.size(); ++k) width = std::max(width, ByteLen(list.at(k)));
      out.names.push_back(std::to_string(i));
      out.widths.widths[out.names.back()] = width;
      break;
    }
    for (size_t j = 0; j < e.size(); ++j) {
      const std::string name = std::to_string(j);
      // emplace leaves a width from an earlier element in place, and a name is listed only when
      // first seen, which keeps the columns in order of position.
      auto [it, added] = out.widths.widths.emplace(name, kMinColumnWidth);
      if (added) out.names.push_back(name);
      it->second = std::max(it->second, ByteLen(e.at(j)));
    }
  }
  // Summed last because widths grow while elements are read: texts of 1 and 2 bytes, then of 1, 2
  // and 4, give columns of 3, 3 and 4 and a total of 10.
  for (const auto& [name, width] : out.widths.widths) out.widths.total += width;
}

// A mixed list becomes a single row, so each element is a column of its own and no other element
// affects its width.
void getSpecialTypeDataWides(const Value& list, Columns& out) {
  for (size_t i = 0; i < list.size(); ++i) {
    out.names.push_back(std::to_string(i));
    out.widths.Add(out.names.back(), std::max(ByteLen(list.at(i)), kMinColumnWidth));
  }
}

// Needs at least one element, which the caller checks. The first element decides the layout: if it
// is an object, its keys become the columns, and keys found only in later objects are not shown.
common::Result<Columns> getColumnValueMaxLength(const Value& list, const Output& output) {
  auto rowNumber = handleRowNumber(output);
  if (!rowNumber) return common::Fail(UseTagged(rowNumber.error()));
  Columns out;
  const Value first = list.at(0);
  if (first.type() == Type::Object) {
    out.names = std::move(*rowNumber);
    for (auto& key : SortedKeys(first)) out.names.push_back(std::move(key));
    out.widths = getColumnsWide(out.names, list, "[].");
    return out;
  }
  out.header = false;
  out.mixed = isDataWithDiffEleType(list);
  if (out.mixed) {
    getSpecialTypeDataWides(list, out);
  } else {
    getNonKeyDataWides(list, out);
  }
  return out;
}

// One text per column: the row number, item k of a list (k moving on), the
// member of an object named like the column, or the value itself.
std::vector<std::string> getRowValue(std::vector<Column>& columns, const Value& value, size_t rowNumber,
                                     const WidthTable& fitted) {
  std::vector<std::string> cells;
  cells.reserve(columns.size());
  size_t k = 0;
  for (auto& c : columns) {
    std::string text;
    if (c.Name == kRowNumberColumn) {
      text = std::to_string(rowNumber);
    } else if (value.type() == Type::Array) {
      // k counts data columns only, so the row-number column uses up no item. A list shorter than
      // the columns leaves the remaining cells blank.
      if (k < value.size()) {
        const Value item = value.at(k);
        if (!item.is_null()) text = ValueText(item);
      }
      ++k;
    } else if (value.type() == Type::Object) {
      auto member = value.Find(c.Name);
      if (member && !member->is_null()) text = ValueText(*member);
    } else {
      text = ValueText(value);
    }
    // Written back into the caller's columns, since the wrapping here and the frame must use the
    // same width.
    c.Width = std::max(fitted.Get(c.Name), kMinColumnWidth);
    cells.push_back(splitValue(text, c.Width));
  }
  return cells;
}

common::Result<void> mapOrBasicTableOutput(const Output& output, const Value& value, std::string_view query,
                                           int width, TextOut& out) {
  auto rowNumber = handleRowNumber(output);
  if (!rowNumber) return common::Fail(UseTagged(rowNumber.error()));
  std::vector<std::string> names = std::move(*rowNumber);
  if (value.type() == Type::Object) {
    for (auto& key : SortedKeys(value)) names.push_back(std::move(key));
  } else {
    names.emplace_back(LastSegment(query));
  }
  // Before the widths: an object too wide for the console fails at once.
  std::vector<Column> columns;
  if (auto r = tableHeaderAssemble(columns, names, width, kQueryOption); !r) return common::Fail(UseTagged(r.error()));
  WidthTable table;
  if (value.type() == Type::Object) {
    table = getColumnsWide(names, value, "");
  } else {
    // The only row is number 1, so the row-number column needs no more than its name.
    for (const auto& name : names) {
      int w = static_cast<int>(name.size());
      if (name != kRowNumberColumn) w = std::max(w, ByteLen(value));
      table.Add(name, w);
    }
  }
  const WidthTable fitted = getColWides(table, width);
  // Has to run before the head is drawn: it replaces the widths that tableHeaderAssemble took from
  // the names alone.
  const std::vector<std::string> row = getRowValue(columns, value, 1, fitted);
  AppendTableHead(columns, true, out.text());
  AppendTableRow(columns, row, true, out.text());
  AppendTableEnd(columns, out.text());
  return {};
}

// Draws the rows into `out` as they are read: the widths are known before
// the first (every row gives each column its fitted width).
common::Result<void> arrayOrSliceTableOutput(const Output& output, const Value& list, int width, TextOut& out) {
  if (list.type() != Type::Array || list.size() == 0) {
    return common::Fail(common::UseTagError(common::GetMessage("TABLE_OUTPUT_NOT_SLICE_ERROR")));
  }
  auto meta = getColumnValueMaxLength(list, output);
  // Already tagged by getColumnValueMaxLength, unlike the plain errors of tableHeaderAssemble
  // below.
  if (!meta) return common::Fail(meta.error());
  const WidthTable fitted = getColWides(meta->widths, width);
  std::vector<Column> columns;
  if (auto r = tableHeaderAssemble(columns, meta->names, width, kQueryOption); !r) {
    return common::Fail(UseTagged(r.error()));
  }
  const bool hasNumber = std::find(meta->names.begin(), meta->names.end(), kRowNumberColumn) != meta->names.end();
  const size_t n = meta->names.size();
  // Plain values spread over several columns fill one row from the whole list.
  const bool wholeList = (n > 2 && hasNumber) || (n > 1 && !hasNumber);
  // getRowValue sets the same widths, but only after the head is out.
  for (auto& c : columns) c.Width = std::max(fitted.Get(c.Name), kMinColumnWidth);
  AppendTableHead(columns, meta->header, out.text());
  // `i` counts from 0: the row shows i + 1, and 0 leaves out the separating border because the
  // head already ends with one.
  auto row = [&](const Value& v, size_t i) {
    AppendTableRow(columns, getRowValue(columns, v, i + 1, fitted), i == 0, out.text());
    out.Piece();
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const Value e = list.at(i);
    if (IsStructured(e) && !meta->mixed) {
      row(e, i);
      continue;
    }
    if (wholeList) {
      row(list, i);
      break;
    }
    row(e, i);
    if (meta->mixed) break;
  }
  AppendTableEnd(columns, out.text());
  return {};
}

}  // namespace

// Spellings must match exactly, so "tRUE" fails, while an empty option counts as true. Callers
// append their column names to the returned vector, which puts the row number first.
common::Result<std::vector<std::string>> handleRowNumber(const Output& output) {
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
  const std::string& v = output.RowNumber;
  if (v.empty() || std::find(std::begin(kTrue), std::end(kTrue), v) != std::end(kTrue)) {
    return std::vector<std::string>{std::string(kRowNumberColumn)};
  }
  if (std::find(std::begin(kFalse), std::end(kFalse), v) != std::end(kFalse)) return std::vector<std::string>{};
  return common::Fail(PlainError(common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "bool", "cli-output-num")));
}

common::Result<void> formatTableResult(const Value& value, const Output& output, std::string_view query,
                                       TextOut& out) {
  // Null is a success that draws nothing, unlike an empty list, which is refused as an error.
  if (value.is_null()) return {};
  const int width = getTerminalWide();
  auto table = value.type() == Type::Array ? arrayOrSliceTableOutput(output, value, width, out)
                                           : mapOrBasicTableOutput(output, value, query, width, out);
  if (!table) {
    return common::Fail(Rewrapped(table.error(), common::GetMessageWithTwoParam("OUTPUT_KNOWN_ERROR", "table",
                                                                                table.error().errMessage)));
  }
  return {};
}

// Errors come back already wrapped by the other overload and are passed on unchanged.
common::Result<std::string> formatTableResult(const Value& value, const Output& output, std::string_view query) {
  TextOut out;
  if (auto r = formatTableResult(value, output, query, out); !r) return common::Fail(r.error());
  return out.Take();
}

}  // namespace orvex::output
