// The page-by-page listing the folder transfers walk.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

// The marker of the page after `page`: its NextMarker, else its last key
// (a truncated page without NextMarker must not be listed again), else
// nothing (no further page can be asked for).
std::optional<std::string> nextMarker(const vltclient::ListObjectsOutput& page);

// Hands every object under `prefix` to `visit`, in listing order, until it
// returns false. Error: the first failed page's.
Result<> walkObjects(const Engine& engine, vltclient::VltClient& client, const std::string& bucket,
                     const std::string& prefix, const std::function<bool(const vltclient::Content&)>& visit);

}  // namespace orvex::storagetool::transfer
