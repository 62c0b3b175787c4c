// The checks every command line gets once its options are parsed: the
// words that are no options, and the options typed after the leading ones.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/declaration.h"
#include "storagetool/framework/flag_set.h"
#include "storagetool/framework/line_words.h"
#include "storagetool/framework/run_context.h"

namespace orvex::storagetool::framework {

// The words `typed` of the line of `spec`, with the options typed after its
// leading words parsed by `flags` (when `spec.words.parseRestWhen` takes
// them). A bad option there, or a word left over ("Invalid args \"[a b]\",
// please refer to help doc"), is kept as `rest` with the help page first.
// The URL: no words gives EmptyArgsError when the command runs without a
// URL, else the help page and "Invalid args, please refer to help doc"; a
// first word that is no sound URL "cloud_url [%s] is not in well format".
LineWords ParseWords(const CommandSpec& spec, FlagSet& flags, const std::vector<std::string>& typed);

// The URL of `words`; its refusal after the help page where it goes first.
// The caller prints the error.
common::Result<std::string> CheckedUrl(const LineWords& words, const RunContext& ctx);
// The options typed after the leading words, as CheckedUrl.
common::Result<> CheckedRest(const LineWords& words, const RunContext& ctx);

}  // namespace orvex::storagetool::framework
