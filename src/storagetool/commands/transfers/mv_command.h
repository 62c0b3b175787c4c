// mv: moves one object, or with -r every object under a prefix, to another
// place: renamed in a file-system bucket, else copied and then deleted at
// the source. An object is never lost on the way. Its declaration, kMv, is
// in mv.h.
#pragma once

#include <string>

#include "storagetool/commands/transfers/transfer_run.h"

namespace orvex::storagetool::commands::transfers {

struct MoveSide {
  std::string bucket, key, versionId;
};
// One move; every task of a folder move gets its own copy.
struct MoveRequest {
  MoveSide src, dst;
  bool isPosix = false;                   // the source bucket has the file interface
  bool canRename = false;                 // and the destination lies in the same bucket
  transfer::ObjectAttributes attributes;  // -meta, -acl, -sc of the copies
};

// The whole command line of mv on `run`.
common::Result<> runMove(TransferRun& run);

}  // namespace orvex::storagetool::commands::transfers
