// The page-by-page listing the folder transfers walk.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

// Hands every object under `prefix` to `visit`, in listing order, until it
// returns false. With `byFolder` the listing goes folder by folder (the
// delimiter "/"): a page's objects first, then each of its sub-folders in
// turn. Error: the first failed page's.
Result<> walkObjects(const Engine& engine, vltclient::VltClient& client, const std::string& bucket,
                     const std::string& prefix, const std::function<bool(const vltclient::Content&)>& visit,
                     bool byFolder = false);

}  // namespace orvex::storagetool::transfer
