// `restore`: ask the service to make archived objects readable again for
// some days, one object (or version) or every archived object under a
// prefix that does not carry a restore status yet.
#pragma once

#include <optional>
#include <string>

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const framework::CommandSpec kRestore;

// The -t word as the request sends it ("" stays ""); nullopt when unknown.
std::optional<std::string> RestoreTier(const std::string& typed);
// An archive class a batch restores: COLD, DEEP_ARCHIVE, GLACIER.
bool IsArchiveClass(const std::string& storageClass);

}  // namespace orvex::storagetool::commands::batch
