// The renames of a file-system bucket: one object, whose missing folder is
// made once, or a whole folder in one request.
#pragma once

#include <string>
#include <vector>

#include "vltclient/client.h"

namespace orvex::storagetool::commands::transfers {

struct RenameRequest {
  std::string bucket, key, newKey, payer;
};

// RenameFile of `key` to `newKey`. A 404 for a new key inside a folder
// means that folder is missing: it is made (NewFolder of the new key's
// folder, up to its last "/") and the rename sent once more; a failed
// NewFolder is only logged. Error: the first rename's, unless the second
// one succeeded.
vltclient::Result<vltclient::BaseModel> doRename(vltclient::VltClient& client, const RenameRequest& request,
                                                 const std::vector<vltclient::extensionOptions>& options);

// RenameFolder of the folder `key` to `newKey` (both as folders, with their
// closing "/"). Error: the service's.
vltclient::Result<vltclient::BaseModel> doRenameDir(vltclient::VltClient& client, const RenameRequest& request,
                                                    const std::vector<vltclient::extensionOptions>& options);

}  // namespace orvex::storagetool::commands::transfers
