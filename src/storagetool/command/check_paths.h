// The names a recursive `check` pairs: the destination key of each listed
// source key.
#pragma once

#include <string>

namespace orvex::storagetool::command {

// The destination key of a listed source key: the destination prefix less
// one trailing "/", "/", the key relative to `relativePrefix` less one
// leading "/", then one leading "/" removed. Empty: the entry is skipped
// (also a -flat entry that is the relative prefix itself).
std::string CheckDestinationKey(const std::string& destination, const std::string& relativePrefix,
                                const std::string& sourceKey, bool flat);

// The relative prefix of a walk: with flat the prefix with a final "/";
// else the prefix up to its last "/" before the final segment.
std::string CheckRelativePrefix(const std::string& prefix, bool flat);

}  // namespace orvex::storagetool::command
