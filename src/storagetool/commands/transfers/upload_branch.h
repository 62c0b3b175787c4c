// The upload branch of cp and sync: one local source resolved and sent as
// one object or as a folder tree, with -snapshot and -delete.
#pragma once

#include <functional>
#include <string>

#include "storagetool/commands/transfers/transfer_run.h"

namespace orvex::storagetool::commands::transfers {

// How a folder source goes up.
using FolderUpload =
    std::function<common::Result<>(const FolderTarget& target, const transfer::ObjectAttributes& attributes)>;
// The folder upload of cp and sync: with -delete the upload and the delete
// phase of `commandName` (no question with `deleteForce`), else the tree.
FolderUpload folderUploadFor(TransferRun& run, const std::string& commandName, bool deleteForce);

// Uploads the file or folder `source` to the cloud URL `destination`: a
// file as one object (onto the key, or under it when it ends with "/"), a
// folder through `folder` (refused with "Error: Must pass -r to upload
// folder!" unless `folderAllowed`). With -link a symbolic link uploads what
// its chain ends at; a linked folder keeps the link's name unless flat.
// With -arcDir and without -f the archiving is confirmed first (no:
// InterruptedError). Nothing is written before the checks passed. Errors:
// FileNotFoundError, InvalidArgsError, the task's.
common::Result<> uploadSource(TransferRun& run, const std::string& source, const std::string& destination,
                              bool folderAllowed, const FolderUpload& folder);

// Opens the -snapshot file (not in a dry run). Error: why it cannot be
// opened (InvalidArgsError).
common::Result<> openSnapshot(TransferRun& run);
// Writes out and drops the snapshot of this run.
void closeSnapshot(TransferRun& run);

}  // namespace orvex::storagetool::commands::transfers
