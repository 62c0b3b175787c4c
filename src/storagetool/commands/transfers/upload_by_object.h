// The per-object folder and list uploads of cp and sync (-u, -dryRun,
// -snapshot).
#pragma once

#include <string>
#include <vector>

#include "storagetool/commands/transfers/transfer_run.h"

namespace orvex::storagetool::commands::transfers {

// The folder upload of -u, -dryRun and -snapshot: each entry through the
// per-object transfer, which decides the skip; -arcDir archives what went
// up.
common::Result<> uploadTreeByObject(TransferRun& run, const transfer::Engine& engine, const FolderTarget& target,
                                    const transfer::ObjectAttributes& attributes);
// The same for a list of absolute local paths under one key prefix: a file
// as the prefix and its name, a folder as uploadTreeByObject (with -r),
// each failure recorded for its entry.
common::Result<> uploadListByObject(TransferRun& run, const transfer::Engine& engine, const std::string& bucket,
                                    const std::string& keyPrefix, const std::vector<std::string>& paths,
                                    const transfer::ObjectAttributes& attributes);

}  // namespace orvex::storagetool::commands::transfers
