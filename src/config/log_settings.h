// logConfig.json: the settings of the rotating log file, tuned with `log set`.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "util/log.h"

namespace orvex::config {

// The settings from logConfig.json (Path is left to the caller). A missing file gives the defaults and the
// error LOG_CONFIGURATION_NOTEXIST_ERROR; an oversized, unreadable or
// undecodable file gives LOG_CONFIG_READ_ERROR; both [USE_ERROR]. The record
// is returned in `out` in every case with whatever was read.
common::Result<void> GetLogConfig(util::CliLogger& out);
// GetLogConfig without the missing-file error: false, and the defaults in
// `out`, when there is no file.
common::Result<bool> ReadLogConfig(util::CliLogger& out);

// The level number of a level name as the file accepts it (any case; also
// "warn", "debug", "trace", "fatal", "panic"); -1 when unknown.
int LogLevelFromName(std::string_view name);
// The lower-case name of a level number ("error", "warning", "info", ...).
std::string LogLevelName(int level);


// `log set`: changes and saves the settings (whole-file replace); prints
// CONFIG_SET_SUCCESS. A failed step leaves the file as it was.
common::Result<void> SetLogConfig(const common::InputParams& params);
// `log show`: prints the settings as JSON or the error.
void ShowLogConfig(std::ostream& w);

// Value checks of the `log set` parameters ([USE_ERROR]).
common::Result<void> checkLevel(std::string_view shownName, const common::InputParam& p);
common::Result<void> checkMaxFileSize(std::string_view shownName, const common::InputParam& p);
common::Result<void> checkIntTypeParam(std::string_view shownName, const common::InputParam& p);
// The check of a `log set` parameter name; null when none.
using LogParamChecker = common::Result<void> (*)(std::string_view, const common::InputParam&);
LogParamChecker logParamCheckers(std::string_view name);

}  // namespace orvex::config
