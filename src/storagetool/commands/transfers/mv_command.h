// mv: moves one object, or with -r every object under a prefix, to another
// place: renamed in a file-system bucket, else copied and then deleted at
// the source. An object is never lost on the way.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "storagetool/command/declaration.h"
#include "storagetool/commands/transfers/cp_folders.h"

namespace orvex::storagetool::commands::transfers {

// The moves of one run of mv (its declaration, kMv, is in mv.h) over the
// transfer run.
class MvRun {
 public:
  explicit MvRun(TransferRun& run) : run(run) {}

  // The whole command line.
  common::Result<> move();

  struct Side {
    std::string bucket, key, versionId;
  };
  // One move; every task of a folder move gets its own copy.
  struct MoveRequest {
    Side src, dst;
    bool isPosix = false;    // the source bucket has the file interface
    bool canRename = false;  // and the destination lies in the same bucket
  };

 private:
  common::Result<> moveWithoutRecursive(MoveRequest request, const TransferUrls& urls);
  // -r in one file-system bucket without filters: one folder rename, but
  // object by object for -flat into an empty key.
  common::Result<> moveIfCanRename(const MoveRequest& request);
  common::Result<> movePosixDir(const MoveRequest& request);
  // Tests both buckets, opens the reports and runs moveDir.
  common::Result<> startMoveDir(const MoveRequest& request);
  // The per-object way: the source listed page by page, one task per
  // object, then in a file-system bucket the folders left behind removed.
  common::Result<> moveDir(const MoveRequest& request);
  // The folder objects left under the listing prefix, deepest first.
  // UncompeletedError after the clean-up's listing failed.
  common::Result<> cleanFolders(const MoveRequest& request);

  // One object: moved (or would be), skipped as unchanged under -u, or
  // failed. A listed object brings its metadata; the bar (may be null)
  // advances by the object's weight once it is done.
  command::ObjectResult moveObject(const transfer::Engine& engine, const MoveRequest& request,
                                   const std::optional<command::MetaContext>& listed, command::Reporting mode,
                                   progress::SingleBarChan* bar);
  // Removes the source after its copy; on a refusal the copy this run made
  // is taken back. The error of the failed source delete.
  std::optional<vltclient::Error> cleanSource(const transfer::Engine& engine, const MoveRequest& request,
                                              bool copyMade);

  TransferRun& run;
  transfer::ObjectAttributes attributes_;
};

}  // namespace orvex::storagetool::commands::transfers
