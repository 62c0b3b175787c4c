// The folder moves of mv -r.
#pragma once

#include "storagetool/commands/transfers/mv_command.h"

namespace orvex::storagetool::commands::transfers {

// -r in one file-system bucket without filters: one folder rename, but
// object by object for -flat into an empty key.
common::Result<> moveIfCanRename(TransferRun& run, const MoveRequest& request);
// Tests both buckets, opens the reports and moves object by object: the
// source listed page by page, one task per object, then in a file-system
// bucket the folders left behind removed.
common::Result<> startMoveDir(TransferRun& run, const MoveRequest& request);

}  // namespace orvex::storagetool::commands::transfers
