// The names a recursive `check` pairs: the destination key of each listed
// source key.
#pragma once

#include <string>

namespace orvex::storagetool::commands::transfers {

// The destination key of a listed source key: a folder copy's without
// -strict-url (transfer::getCopyTaskParams). Empty: the entry is skipped
// (also a -flat entry that is the relative prefix itself).
std::string CheckDestinationKey(const std::string& destination, const std::string& relativePrefix,
                                const std::string& sourceKey, bool flat);

}  // namespace orvex::storagetool::commands::transfers
