// The output options of one command, read from the typed-in parameters and
// consumed by the output renderer.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/json_text_writer.h"

namespace orvex::config {

// The cli-output / cli-query choice.
struct Output {
  std::string Format;     // "json", "table" or "tsv"
  std::string Query;      // JMESPath expression, may be empty
  std::string RowNumber;  // value of the row-number option, may be empty
};

struct OutputInfo {
  std::string OutputFormat;      // "raw", "table", ...; set by the caller, "table" for table output
  std::string TableRowsKey;      // the names typed for the rows, columns,
  std::string TableColsKey;      // row-number and filter options (preset
  std::string TableNumKey;       // by the caller when not typed)
  std::string JsonFilterKey;
  std::vector<std::string> Fields;   // table columns, "No." first unless turned off
  std::string FilterExpression;      // the JSON filter, or the table's rows expression
  std::shared_ptr<Output> QueryOutput;  // set when cli-output applies
};

// Reads the six output options (cli- form first, then the short form) from
// `params` into `info`, which the caller prepared. Errors are [USE_ERROR];
// override warnings are printed while warnings are on.
common::Result<void> CheckAndSetOutputParams(OutputInfo& info, const common::InputParams& params);

// The renderer the configure operations print through (the output formatter
// registers it at start-up): renders `jsonText` by `info` to `w`.
using ProcessOutputFn = void (*)(const std::string& jsonText, const OutputInfo& info, std::ostream& w);
void RegisterProcessOutput(ProcessOutputFn fn);

// Prints `jsonText` by the output options of `params`: an OutputInfo preset to
// "raw" with the default option names, then CheckAndSetOutputParams (its error
// printed with Errorln, nothing else), then the registered renderer; without
// one the text is printed as JSON indented by two blanks and a line end.
void configCmdOutput(const common::InputParams& params, std::ostream& w, const std::string& jsonText);
// The same for the JSON value that `write` writes: shown as it is, the value
// is written in the display layout straight away instead of being rendered
// and read again. `sizeHint` is the expected length of the text, if known.
void configCmdOutput(const common::InputParams& params, std::ostream& w,
                     const std::function<void(JsonTextWriter&)>& write, size_t sizeHint = 0);

// Whether the renderer shows a JSON text as it is, only re-indented for
// display (no query, filter or table).
bool ShowsJsonAsIs(const OutputInfo& info);

}  // namespace orvex::config
