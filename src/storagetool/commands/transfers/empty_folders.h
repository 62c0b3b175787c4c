// The folder objects a folder move leaves behind in a file-system bucket,
// deleted deepest first once their objects have moved.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "storagetool/framework/clock.h"
#include "vltclient/client.h"

namespace orvex::storagetool::commands::transfers {

struct EmptyFolderScan {
  std::string bucket, prefix;
  std::string encodingType;                        // "url" asks for encoded listings
  std::vector<vltclient::extensionOptions> options;  // of every listing and delete (the payer)
  const framework::Clock* clock = &framework::SystemClock();  // the run's: the listings' cost
};

// Lists `prefix` folder by folder, at most as many listings at once as the
// machine has processors, and deletes every folder object under it, each
// after all the folders beneath it, `prefix` itself last when it ends with
// "/". The objects inside are not looked at: a folder that is not empty is
// refused by the service, and a refusal is only logged. `folders` counts
// the folders taken up. Error: the first failed listing's (or delete's
// that threw); the other listings go on, and a folder whose listing failed
// is kept with every folder above it.
vltclient::Result<> cleanEmptyDir(vltclient::VltClient& client, const EmptyFolderScan& scan,
                                  std::atomic<int64_t>& folders);

}  // namespace orvex::storagetool::commands::transfers
