// The checks every command line gets once its options are parsed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "storagetool/command/flag_set.h"
#include "storagetool/command/run_context.h"

namespace orvex::storagetool::command {

// Parses `words` with `flags`; leftover positional words are refused with
// "Invalid args \"[a b]\", please refer to help doc". Either failure shows
// the help page first.
common::Result<> ParseWithoutLeftovers(FlagSet& flags, const std::vector<std::string>& words,
                                       const std::function<void()>& showHelp);

// The URL among the positional words of `line`, then the options typed
// after it. No words: EmptyArgsError when `emptyIsItsOwnError`, else the
// help page and "Invalid args, please refer to help doc". A URL not
// starting "vlt://", or refused by `validate`: "cloud_url [%s] is not in
// well format".
common::Result<std::string> CloudUrlOf(CommandLine& line, bool emptyIsItsOwnError,
                                       const std::function<bool(std::string_view)>& validate);

}  // namespace orvex::storagetool::command
