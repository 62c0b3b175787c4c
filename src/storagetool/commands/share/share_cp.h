// share-cp: downloads one object (-key) or every object under a prefix
// (-r) that an authorization code gives access to, without credentials.
#pragma once

#include <optional>
#include <string>

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::share {

extern const framework::CommandSpec kShareCp;

// The relative prefix cut from every listed key and the listing prefix:
// with `flat` both are the prefix with a final "/"; without it the listing
// prefix is the prefix and the relative prefix ends at its last "/" before
// the final element (one trailing "/" ignored).
struct RelativePrefix {
  std::string relative, listing;
};
RelativePrefix getRelativePrefix(bool flat, const std::string& prefix);

// The local path of a listed key inside `folder`, or nothing when the key,
// once its relative prefix is cut, would climb out of the folder (a ".."
// segment) or names no file.
std::optional<std::string> localPathInside(const std::string& folder, const std::string& key,
                                           const std::string& relativePrefix);

}  // namespace orvex::storagetool::commands::share
