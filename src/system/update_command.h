// The `update` command: compares the program's version with the depository's
// latest, asks, downloads the package, checks it against its SHA-256
// companion before anything is written, installs documentation beside the
// executable and swaps the executable through a ".new" and an ".old" copy.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::model {
struct Context;
}

namespace orvex::system {

// Handler of the built-in command word "update"; prints everything itself.
void UpdateCli(model::Context& ctx);

// The latest version text of the depository (carriage returns and line
// feeds removed). Errors: UPDATE_GET_NEW_VERSION_ERROR under the cause's tag.
// Also used by the once-a-day new-version hint.
common::Result<std::string> GetLatestVersion();

// Downloads, verifies and installs the latest package.
common::Result<void> upgrade();

// The package name ("<domain>-cli-<os>-<arch>.zip", with "-beta" or "-gamma"
// before the extension on those builds).
std::string getUpdateFileName(std::string_view environment);

}  // namespace orvex::system
