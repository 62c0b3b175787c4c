#include "config/output_info.h"

#include <algorithm>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "config/config_json.h"
#include "config/param_tables.h"
#include "config/terminal_input.h"
#include "util/json_indent.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

struct TypedOption {
  bool given = false;
  std::string name;   // as typed
  std::string value;  // untrimmed
};

struct OutputOptions {
  TypedOption rows, cols, num, filter, output, query;
};

common::CliErrorType EnumError(std::string_view name, const std::vector<std::string>& values) {
  return common::UseTagError(common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", name, BracketJoined(values)));
}

bool IsBool(std::string_view v) { return v == "true" || v == "false"; }

common::Result<void> CheckOutputFormatParams(const OutputOptions& o, const OutputInfo& info) {
  const bool table = o.rows.given || o.cols.given;
  if (table && o.filter.given) {
    common::Warnln(common::GetMessageWithOneParam("CLI_OUTPUT_FIRST_TIPS",
                                                  info.JsonFilterKey + "/" + info.TableRowsKey + "/" + info.TableColsKey));
  } else if (table) {
    common::Warnln(common::GetMessageWithOneParam("CLI_OUTPUT_FIRST_TIPS", info.TableRowsKey + "/" + info.TableColsKey));
  } else if (o.filter.given) {
    common::Warnln(common::GetMessageWithOneParam("CLI_OUTPUT_FIRST_TIPS", info.JsonFilterKey));
  }
  const std::string& f = o.output.value;
  if (f != "json" && f != "table" && f != "tsv") return common::Fail(EnumError("cli-output", GetOutputFormatList()));
  if (!o.num.given) return {};
  if (f == "table") {
    if (IsBool(o.num.value)) return {};
    return common::Fail(EnumError(o.num.name, GetBoolValueList()));
  }
  return common::Fail(common::UseTagError(common::GetMessage("NUM_ONLY_IN_TABLE_ERROR")));
}

void GetColAndRowValues(const OutputOptions& o, OutputInfo& info) {
  std::vector<std::string> fields;
  if (!(o.num.given && common::EqualFold(o.num.value, "false"))) fields.push_back("No.");
  if (o.cols.given) {
    size_t start = 0;
    for (;;) {
      const size_t comma = o.cols.value.find(',', start);
      fields.push_back(o.cols.value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  std::string rows;
  if (o.rows.given) {
    for (char c : o.rows.value) {
      if (c != ' ') rows += c;
    }
  }
  info.Fields = std::move(fields);
  info.FilterExpression = std::move(rows);
}

ProcessOutputFn& Renderer() {
  static ProcessOutputFn fn = nullptr;
  return fn;
}

}  // namespace

common::Result<void> CheckAndSetOutputParams(OutputInfo& info, const common::InputParams& params) {
  if (params.empty()) return {};
  OutputOptions o;
  struct Slot {
    std::string_view name;
    TypedOption* opt;
    std::string* key;
  } slots[] = {{"output-rows", &o.rows, &info.TableRowsKey}, {"output-cols", &o.cols, &info.TableColsKey},
               {"output-num", &o.num, &info.TableNumKey},    {"json-filter", &o.filter, &info.JsonFilterKey},
               {"cli-output", &o.output, nullptr},           {"cli-query", &o.query, nullptr}};
  for (auto& s : slots) {
    std::string typed;
    auto p = FindReservedParam(params, s.name, &typed);
    if (!p) continue;
    if (TrimSpace(p->Value).empty()) {
      return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_INVALID_ERROR", typed)));
    }
    s.opt->given = true;
    s.opt->name = typed;
    s.opt->value = p->Value;
    if (s.key) *s.key = typed;
  }
  if (o.query.given && !o.output.given) {
    o.output.given = true;
    o.output.name = "cli-output";
    o.output.value = "json";
  }
  if (o.output.given) {
    if (auto r = CheckOutputFormatParams(o, info); !r) return r;
    auto out = std::make_shared<Output>();
    out->Format = o.output.value;
    out->Query = o.query.value;
    out->RowNumber = o.num.value;
    info.QueryOutput = std::move(out);
    return {};
  }
  if (o.filter.given) {
    if (o.rows.given || o.cols.given || o.num.given) {
      return common::Fail(common::UseTagError(common::GetMessage("OUTPUT_FORMAT_DUPLICATE_ERROR")));
    }
    info.FilterExpression = o.filter.value;
    return {};
  }
  if (o.rows.given || o.cols.given) {
    if (o.num.given && !IsBool(o.num.value)) return common::Fail(EnumError(o.num.name, GetBoolValueList()));
    info.OutputFormat = "table";
    GetColAndRowValues(o, info);
  }
  return {};
}

void RegisterProcessOutput(ProcessOutputFn fn) { Renderer() = fn; }

bool ShowsJsonAsIs(const OutputInfo& info) {
  return !info.QueryOutput && info.OutputFormat == "raw" && info.FilterExpression.empty();
}

namespace {

// The options of `params` over the configure operations' defaults; false,
// with the error printed, when they are wrong.
bool ConfigOutputInfo(const common::InputParams& params, OutputInfo& info) {
  info.OutputFormat = "raw";
  info.TableColsKey = "cli-output-cols";
  info.TableRowsKey = "cli-output-rows";
  info.JsonFilterKey = "cli-json-filter";
  if (auto r = CheckAndSetOutputParams(info, params); !r) {
    common::Errorln(r.error());
    return false;
  }
  return true;
}

void Render(const std::string& jsonText, const OutputInfo& info, std::ostream& w) {
  if (Renderer()) {
    Renderer()(jsonText, info, w);
    return;
  }
  // Without the renderer: the text as JSON indented by two blanks.
  auto parsed = ParseJson(jsonText);
  if (!parsed) {
    w << jsonText << "\n";
    return;
  }
  std::string text = parsed->dump(2, ' ', false, ojson::error_handler_t::replace);
  w << text << "\n";
}

}  // namespace

void configCmdOutput(const common::InputParams& params, std::ostream& w, const std::string& jsonText) {
  OutputInfo info;
  if (!ConfigOutputInfo(params, info)) return;
  Render(jsonText, info, w);
}

// The display text is printed in pieces of about this size; a piece ends
// with the member that crossed it (a kilobyte or so past it, more only for a
// long value).
constexpr size_t kPrintedPiece = 16 * 1024;
constexpr size_t kPieceOverrun = 2 * 1024;

void configCmdOutput(const common::InputParams& params, std::ostream& w,
                     const std::function<void(JsonTextWriter&)>& write, size_t sizeHint) {
  OutputInfo info;
  if (!ConfigOutputInfo(params, info)) return;
  if (Renderer() && ShowsJsonAsIs(info)) {
    // What the renderer prints of the compact text, written in its layout
    // at once: indented by two blanks, escapes turned into characters.
    // A long listing goes out in pieces as it is written, up to its first
    // escape: escapes are converted all or none, so the text from there on
    // is converted whole at the end (the part before holds none).
    JsonTextWriter display(2);
    display.SpillEvery(kPrintedPiece, [&w](std::string_view piece) {
      if (piece.find('\\') != std::string_view::npos) return false;
      common::WriteText(&w, piece);
      return true;
    });
    display.Reserve(std::min(sizeHint, kPrintedPiece + kPieceOverrun));
    write(display);
    std::string text = display.Take();
    if (text.find('\\') != std::string::npos) text = util::unicodeToChinese(text);
    common::WriteText(&w, text);
    common::WriteText(&w, "\n");
    return;
  }
  JsonTextWriter compact(-1);
  compact.Reserve(sizeHint);
  write(compact);
  Render(compact.Take(), info, w);
}

}  // namespace orvex::config
