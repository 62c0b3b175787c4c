// Archiving of uploaded sources (-arcDir): a file that went up moves to its
// place in the archive folder, a folder object gets its folder there, and
// the emptied source folders are removed at the end. Archiving never loses
// a file: a source that changed since its upload stays (its object is
// deleted again), and an archive path that is the source itself or already
// holds a file is skipped with a warning.
#pragma once

#include <string>
#include <vector>

#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

// Error: "Try to archive file but source file [%s] changed" (the uploaded
// object is deleted). Every other failure is a warning ("Archive file %s
// --> %s failed due to %s") and no error. `followLinks` is -link.
Result<> archiveFileCommit(const Engine& engine, const std::string& bucket, const std::string& key,
                           const std::string& archivePath, const LocalFile& uploaded, bool followLinks);

// Creates the archive counterpart of an uploaded folder; failures are
// warnings ("Archive folder %s --> %s failed due to %s").
void archiveFolderCommit(const Engine& engine, const std::string& archivePath, const std::string& folder);

// Removes the emptied folders of each uploaded folder (and links below
// them to folders), deepest first; a folder that still holds anything
// stays. Returns how many were removed.
int cleanUpArchivedFolders(const Sink& sink, const std::vector<std::string>& folders);

}  // namespace orvex::storagetool::transfer
