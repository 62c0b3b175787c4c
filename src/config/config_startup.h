// Start-up: load config.json once per command line (and per typed line of the
// interactive shell) and turn its global settings into process-wide state.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "config/configuration.h"

namespace orvex::config {

// Sets the command and product names and folder paths, then
// SetGlobalModeByConfiguration(conf, common::IsConfigureCommand(args)).
// `conf` is the fresh Conf the caller hangs on its Command.
common::Result<void> SetDefaultPathAndGlobalMode(Conf& conf, const std::vector<std::string>& args);

// Loads the configuration into `conf` and applies its global settings. A
// missing file (or any load error when `lenient`) is no error here: the
// defaults apply and the load error stays in conf.GetErr.
common::Result<void> SetGlobalModeByConfiguration(Conf& conf, bool lenient);

// Global settings when no configuration is applied.
void setDefaultGlobalVars();

}  // namespace orvex::config
