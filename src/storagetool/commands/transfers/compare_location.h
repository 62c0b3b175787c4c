// Whether a copy or move between two buckets may go on: both must live in
// the same region, as far as the service tells.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "vltclient/client.h"

namespace orvex::storagetool::commands::transfers {

// Nothing when the two buckets' locations are equal, or when one of them
// cannot be read (logged at WARN, the destination then not asked); for two
// different locations the failure (InvalidArgsError) carrying "Check the
// locations of two buckets failed, ...".
common::Result<> LocationsMatch(vltclient::VltClient& client, const std::string& sourceBucket,
                                const std::string& destinationBucket,
                                const std::vector<vltclient::extensionOptions>& options);

}  // namespace orvex::storagetool::commands::transfers
