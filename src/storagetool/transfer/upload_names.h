// The object key an upload forms from local names.
#pragma once

#include <string>

#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

// A key must be valid UTF-8: the service would store other bytes in its
// place, and a later listing would name an object this folder never had
// (which a delete phase would then take as stale). Checked before any skip
// or dry run. Error: "%s is not a valid UTF-8 name", with the local path
// (or, when that is valid, the key) quoted and its stray bytes as \xNN.
Result<> requireUtf8Key(const std::string& path, const std::string& key);

}  // namespace orvex::storagetool::transfer
