// Preparation of a command line before dispatch: positional words first,
// duplicate and quoting checks, tidying of files of older versions, the log
// writer, and the daily hint about a newer version.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/completion_request.h"
#include "common/errors.h"

namespace orvex::cli {

// Stable pull of the positional words to the front, in place.
void ShuffleInputParams(std::vector<std::string>& words);

// Rejects a parameter given twice and values that betray a quoting accident.
common::Result<void> CheckDuplicateParam(const std::vector<std::string>& words);

// The error for a parameter name that was given twice.
common::CliErrorType handleDuplicateParamError(std::string_view name);

// Whether shell completion may go on with the words of `request`.
bool checkCompParamFormatAndDup(const Complete& request);

// Removes files of older layouts; never fails.
void Compatible();

// Installs the log-file writer from logConfig.json (defaults when missing).
common::Result<void> SetCliLogger();

// At most once a day and never in the interactive shell: asks for the latest
// version and prints a hint when it differs. Never fails.
void promptUpdate();

// Classifies a typed name: (system parameter in cli- form, reserved short
// name). The parameter-filing code installs the full classification;
// without it the reserved-name table alone decides.
using ReservedParamClassifier = std::function<std::pair<bool, bool>(std::string_view)>;
void SetReservedParamClassifier(ReservedParamClassifier fn);

// The latest published version, asked for by promptUpdate; installed by the
// self-update code.
using LatestVersionFetcher = std::function<common::Result<std::string>()>;
void SetLatestVersionFetcher(LatestVersionFetcher fn);

}  // namespace orvex::cli
