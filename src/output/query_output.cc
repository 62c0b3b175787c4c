#include "output/query_output.h"

#include <utf8proc.h>

#include <algorithm>

#include "common/console.h"
#include "common/messages.h"
#include "jmespath/document.h"
#include "output/answer.h"
#include "output/display_width.h"
#include "output/render_common.h"
#include "output/query_table.h"
#include "output/table_engine.h"
#include "output/text_out.h"
#include "output/value_encoder.h"
#include "output/value_lookup.h"
#include "output/value_printer.h"
#include "util/json_helpers.h"
#include "util/json_indent.h"
#include "util/json_path.h"

namespace orvex::output {
namespace {

using config::Output;

common::CliErrorType QueryFailed(std::string_view cause) {
  return common::UseTagError(common::GetMessageWithOneParam("JSON_JMESPATH_QUERY_PRINT_ERROR", cause));
}

using jmespath::Type;

bool IsStructured(const Value& v) { return v.type() == Type::Array || v.type() == Type::Object; }

std::string ToUpper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t c = NextRune(text, i);
    const auto upper = utf8proc_toupper(static_cast<utf8proc_int32_t>(c));
    if (static_cast<char32_t>(upper) == c) {
      out.append(text.substr(start, i - start));
    } else {
      utf8proc_uint8_t buf[4];
      const auto n = utf8proc_encode_char(upper, buf);
      out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    }
  }
  return out;
}

}  // namespace

common::Result<OutputText> formatJsonResult(const Value& value) {
  auto encoded = EncodeValue(value);
  if (!encoded) {
    common::CLIDebug("Failed to convert JMESPath query result to string. Cause: " + encoded.error().errMessage);
    return common::Fail(QueryFailed(encoded.error().errMessage));
  }
  util::PrettyJson pretty = util::PrettyJsonText(*encoded);
  OutputText out{std::move(pretty.text), std::nullopt, {}};
  if (!pretty.warning.empty()) out.notes.push_back(std::move(pretty.warning));
  return out;
}

common::Result<OutputText> formatJsonResult(const Json& value) { return formatJsonResult(Value::Borrow(value)); }

namespace {

// formatTsvResult over the evaluator's value: a decoded tree or a document
// read in place give the same lines.
void TsvLines(const Value& value, std::string_view prefix, TextOut& sink) {
  std::string& out = sink.text();
  const std::string upper = ToUpper(prefix);
  if (!IsStructured(value)) {
    out += upper;
    out += ValueText(value);
    out += "\t\n";
    sink.Piece();
    return;
  }
  std::string line = upper;
  std::vector<std::pair<std::string_view, Value>> nested;
  auto add = [&](std::string_view key, const Value& v) {
    if (v.is_null()) {
      line += '\t';
    } else if (IsStructured(v)) {
      nested.emplace_back(key, v);
    } else {
      line += ValueText(v);
      line += '\t';
    }
  };
  const bool object = value.type() == Type::Object;
  if (object) {
    for (const auto& [key, member] : SortedMembers(value)) add(key, member);
  } else {
    for (size_t i = 0, n = value.size(); i < n; ++i) add({}, value.at(i));
  }
  if (line.size() > upper.size()) {
    if (line.back() == '\t') line.pop_back();
    out += line;
    out += '\n';
    sink.Piece();
  }
  for (const auto& [key, v] : nested) TsvLines(v, object ? std::string(key) + "\t" : upper, sink);
}

// What RenderFound refuses as empty.
bool IsEmptyResult(const Value& v) {
  if (v.is_null() || v.type() == Type::Expref) return true;
  if (IsStructured(v)) return v.size() == 0;
  return v.type() == Type::String && v.text().empty();
}

// The rendering of what the query found (the whole answer for a listing
// without a query, under the command name).
OutputText RenderFound(const Output& output, std::string_view text, std::string_view query, const Value& found) {
  if (IsEmptyResult(found)) return FailedOutput(text, QueryFailed(common::GetMessage("EMPTY_DATA_TO_PRINT_ERROR")));
  if (output.Format == "tsv") {
    TextOut out;
    TsvLines(found, "", out);
    return OutputText{out.Take(), std::nullopt, {}};
  }
  if (output.Format == "table") {
    auto table = formatTableResult(found, output, query);
    if (!table) return FailedOutput(text, table.error());
    return OutputText{std::move(*table), std::nullopt, {}};
  }
  auto json = formatJsonResult(found);
  if (!json) return FailedOutput(text, json.error());
  return std::move(*json);
}

// RenderFound of a table or TSV lines that prints them to `w` as they are
// drawn, with the line end PrintOutputText adds, and gives nullopt; a
// refused result (empty, a table that fails before its first line) is
// returned as RenderFound returns it.
std::optional<OutputText> PrintListing(const Output& output, std::string_view text, std::string_view query,
                                       const Value& found, std::ostream* w) {
  if (IsEmptyResult(found)) return RenderFound(output, text, query, found);
  TextOut streamed(w);
  if (output.Format == "table") {
    if (auto table = formatTableResult(found, output, query, streamed); !table) {
      return FailedOutput(text, table.error());
    }
  } else {
    TsvLines(found, "", streamed);
  }
  streamed.Append("\n");
  return std::nullopt;
}

// OutputDataByFormat; with a stream, a result is printed to it as it is
// laid out, and nullopt returned.
std::optional<OutputText> Render(const Output& output, std::string_view text, const Value& value, std::ostream* w,
                                 bool print) {
  const bool listing = output.Format == "table" || output.Format == "tsv";
  if (!output.Query.empty()) {
    if (print && !listing) {
      const auto* expr = CompiledQuery(output.Query);
      if (expr && PrintProjected(*expr, value, w)) return std::nullopt;
    }
    auto r = getSpecifiedValue(output.Query, value, kQueryOption);
    if (!r) {
      common::CLIDebug("Failed to filter JSON result. Cause: " + r.error().errMessage);
      return FailedOutput(text, QueryFailed(r.error().errMessage));
    }
    if (print && !listing && !IsEmptyResult(*r) && PrintableAsIs(*r)) {
      PrintValue(*r, w);
      return std::nullopt;
    }
    if (print && listing) return PrintListing(output, text, output.Query, *r, w);
    return RenderFound(output, text, output.Query, *r);
  }
  if (!listing) {
    util::PrettyJson pretty = util::PrettyJsonText(text);
    OutputText out{std::move(pretty.text), std::nullopt, {}};
    if (!pretty.warning.empty()) out.notes.push_back(std::move(pretty.warning));
    return out;
  }
  // The whole answer under the command name; its lookup gives the answer.
  if (print) return PrintListing(output, text, CliName(), value, w);
  return RenderFound(output, text, CliName(), value);
}

// FormatOutput; with a stream, a JSON result is printed to it.
std::optional<OutputText> Format(const Output& output, std::string_view text, std::ostream* w, bool print) {
  const bool listing = output.Format == "table" || output.Format == "tsv";
  if (print && !listing && !output.Query.empty()) {
    // A list projected from a large answer is evaluated one element at a
    // time, without reading the whole answer into a document.
    const auto* expr = CompiledQuery(output.Query);
    auto projected = expr ? jmespath::TextProjection::Of(*expr, text, util::kMaxJsonNesting) : std::nullopt;
    if (projected && PrintProjected(*projected, w)) return std::nullopt;
  }
  auto answer = DecodeAnswer(text);
  if (!answer) {
    common::CLIDebug("Failed to unmarshal data. Cause: " + answer.error());
    return FailedOutput(text, common::UseTagError(common::GetMessageWithOneParam("OUTPUT_UNKNOW_ERROR", output.Format)));
  }
  return Render(output, text, answer->root(), w, print);
}

}  // namespace

void formatTsvResult(const Value& value, std::string_view prefix, std::string& out) {
  TextOut lines;
  TsvLines(value, prefix, lines);
  out += lines.Take();
}

OutputText OutputDataByFormat(const Output& output, std::string_view text, const Value& value) {
  return *Render(output, text, value, nullptr, false);
}

OutputText OutputDataByFormat(const Output& output, std::string_view text, const Json& value) {
  return OutputDataByFormat(output, text, Value::Borrow(value));
}

OutputText FormatOutput(const Output& output, std::string_view text) {
  return Guarded([&] { return *Format(output, text, nullptr, false); });
}

std::optional<OutputText> FormatOrPrintOutput(const Output& output, std::string_view text, std::ostream* w) {
  return Format(output, text, w, true);
}

}  // namespace orvex::output
