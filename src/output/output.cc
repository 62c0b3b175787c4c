#include "output/output.h"

#include <new>
#include <stdexcept>

#include "common/console.h"
#include "common/messages.h"
#include "output/query_output.h"
#include "output/answer.h"
#include "output/release.h"
#include "output/render_common.h"
#include "output/table_output.h"
#include "output/value_encoder.h"
#include "output/value_lookup.h"
#include "output/value_printer.h"
#include "util/json_helpers.h"
#include "util/json_indent.h"

namespace orvex::output {
namespace {

OutputText Pretty(std::string_view text, std::optional<common::CliErrorType> err) {
  util::PrettyJson pretty = util::PrettyJsonText(text);
  OutputText out{std::move(pretty.text), std::move(err), {}};
  if (!pretty.warning.empty()) out.notes.push_back(std::move(pretty.warning));
  return out;
}

// JsonOutput of the answer `text` from what the filter gave: the answer
// with the filter's error, or the part it kept.
OutputText FilteredPretty(std::string_view text, OutputText filtered) {
  if (filtered.err) return Pretty(text, std::move(filtered.err));
  return Pretty(filtered.text, std::nullopt);
}

// The JSON filter's part of the answer `text`, as GetFilteredJsonResult
// gives it; when `printTo` is given and the part needs no escape, it is
// printed there (nullptr: standard output) straight from the decoded answer,
// without its encoded text, and the result is nullopt.
std::optional<OutputText> FilteredJson(const config::OutputInfo& info, std::string_view text,
                                       std::optional<std::ostream*> printTo) {
  if (info.FilterExpression.empty()) return OutputText{std::string(text), std::nullopt, {}};
  auto failed = [&](common::CliErrorType err) { return OutputText{std::string(text), std::move(err), {}}; };
  auto answer = DecodeAnswer(text);
  if (!answer) {
    common::CLIDebug("Failed to convert string to map. Cause: " + answer.error());
    return failed(common::UseTagError(common::GetMessageWithTwoParam("OUTPUT_KNOWN_ERROR", "json", answer.error())));
  }
  auto found = getSpecifiedValueForJson(info.FilterExpression, answer->root(), info.JsonFilterKey);
  if (!found) {
    common::CLIDebug("Failed to filter JSON result. Cause: " + found.error().errMessage);
    return failed(common::UseTagError(
        common::GetMessageWithOneParam("JSON_JMESPATH_QUERY_PRINT_ERROR", found.error().errMessage)));
  }
  if (printTo && !found->is_null() && PrintableAsIs(*found)) {
    PrintValue(*found, *printTo);
    return std::nullopt;
  }
  auto encoded = found->is_null() ? util::ConvertMapToJsonStr(nullptr) : EncodeValue(*found, text.size());
  if (!encoded) {
    common::CLIDebug("Failed to convert JMESPath query result to string. Cause: " + encoded.error().errMessage);
    return failed(common::UseTagError(
        common::GetMessageWithOneParam("JSON_JMESPATH_QUERY_PRINT_ERROR", encoded.error().errMessage)));
  }
  return OutputText{std::move(*encoded), std::nullopt, {}};
}

// The configure operations print through the configuration layer, which
// cannot include this one: hand it the renderer at start-up.
void RenderForConfig(const std::string& jsonText, const config::OutputInfo& info, std::ostream& w) {
  if (auto shown = ProcessOutput(jsonText, info, &w); !shown) common::Errorln(shown.error());
}
[[maybe_unused]] const bool kRegistered = (config::RegisterProcessOutput(&RenderForConfig), true);

}  // namespace

void PrintOutputText(const OutputText& out, std::ostream* w) {
  if (out.err) common::Warnln(out.err->errMessage);
  for (const auto& note : out.notes) common::Warnln(note);
  // Written as it stands: a copy with the line end would double a large answer.
  common::WriteText(w, out.text);
  common::WriteText(w, "\n");
}

namespace {

// ProcessOutput, which may run out of memory on the way.
void Render(std::string_view text, const config::OutputInfo& info, std::ostream* w, bool checkedJson,
            std::span<const util::JsonCut> cuts) {
  if (text.empty()) return;
  // An answer shown as it came is printed as it is re-indented: a deeply
  // nested one lays out many times its size.
  if (config::ShowsJsonAsIs(info) && util::StreamPrettyJson(text, w, checkedJson, cuts)) return;
  if (!info.QueryOutput && info.OutputFormat == "raw" && !info.FilterExpression.empty()) {
    // The part the JSON filter keeps is printed as it is laid out; one that
    // needs escapes is encoded, and streamed as it is re-indented when large.
    std::optional<OutputText> filtered = FilteredJson(info, text, w);
    if (!filtered) return;
    if (!filtered->err && filtered->text.size() >= kLargeAnswerBytes && util::StreamPrettyJson(filtered->text, w)) {
      return;
    }
    PrintOutputText(FilteredPretty(text, std::move(*filtered)), w);
    return;
  }
  if (!info.QueryOutput && info.OutputFormat == "table") {
    // The table is printed as it is drawn.
    if (auto failed = PrintTableOutput(info, text, w)) PrintOutputText(*failed, w);
    return;
  }
  if (info.QueryOutput) {
    // A query result shown as JSON is printed as it is laid out.
    if (auto rendered = FormatOrPrintOutput(*info.QueryOutput, text, w)) PrintOutputText(*rendered, w);
    return;
  }
  PrintOutputText(GetOutputStr(info, text), w);
}

}  // namespace

common::Result<void> ProcessOutput(std::string_view text, const config::OutputInfo& info, std::ostream* w,
                                   bool checkedJson, std::span<const util::JsonCut> cuts) {
  // The readers and renderers grow strings, lists and trees as the answer
  // asks: an answer too large for memory ends here, not the program.
  try {
    Render(text, info, w, checkedJson, cuts);
    return {};
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return common::Fail(OutOfMemoryError());
}

OutputText GetOutputStr(const config::OutputInfo& info, std::string_view text) {
  return Guarded([&] {
    if (info.QueryOutput) return FormatOutput(*info.QueryOutput, text);
    if (info.OutputFormat == "table") return TableOutput(info, text);
    if (info.OutputFormat == "raw") return JsonOutput(info, text);
    return OutputText{
        std::string(text),
        common::CliTagError(common::GetMessageWithOneParam("UNSUPPORTED_PRINT_FORMAT_ERROR", info.OutputFormat)),
        {}};
  });
}

OutputText JsonOutput(const config::OutputInfo& info, std::string_view text) {
  if (info.FilterExpression.empty()) return Pretty(text, std::nullopt);
  return FilteredPretty(text, GetFilteredJsonResult(info, text));
}

OutputText GetFilteredJsonResult(const config::OutputInfo& info, std::string_view text) {
  return *FilteredJson(info, text, std::nullopt);
}

}  // namespace orvex::output
