// Upload of a local folder tree under a key prefix: a folder object per
// folder and an upload per file, one per worker while the walk goes on.
#pragma once

#include <string>
#include <vector>

#include "storagetool/transfer/folder_upload_options.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {

// The object key of `path` found below `root`: key prefix (with "/" added),
// the root's last element and "/" unless `flat`, then the path below the
// root. "\" is an ordinary character of names.
std::string uploadKeyFor(const std::string& keyPrefix, const std::string& root, const std::string& path, bool flat);

// Uploads the tree of `folder`: with memoryEconomicalScanForUpload on or
// -link in one sequential walk, else in a parallel scan; the uploads run on
// -j workers meanwhile. With -at and accessTimeAccordingFolders on, the
// folder goes up only when every file in it was accessed within the time
// range (then every file, whatever its time); otherwise a line is printed
// and nothing is uploaded, without an error. With -snapshot, the snapshot
// is loaded first (its error is the result, nothing uploaded), paths not
// changed since their record are skipped, and each upload records the
// modification second read before it.
// Error: "UncompeletedError" when the scan or any upload failed; a failed
// scan's carries the line the command shows ("Error: List local files in
// local folder [%s] failed, %s"). A link to
// a folder that is already on the walk's path is a cycle: recorded as a
// failure, not entered; with panicForSymbolicLinkCircle on, the walk stops
// there, the uploads already handed out finish, and the cycle's error is
// the result.
Result<> uploadDir(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                   const std::string& folder, const FolderUploadOptions& options);

// Uploads a list of files and folders (trimmed paths) under one key
// prefix on one pool: a file as prefix + its name, unfiltered and without
// a question (it was named), a folder as uploadDir would. Each folder loads
// the snapshot anew; a named file uses the last one loaded (none before the
// first folder: it counts as changed). Errors of an entry ("Must pass -r to upload folder [%s]!", "The
// folder [%s] to be uploaded and the archive dir are same!", the system's)
// fail that entry only. Error: "UncompeletedError" when any entry or
// upload failed; with failed entries, the error (the stop's, if the run was
// stopped) carries the lines the command shows: the first two entries'
// errors, and a note with an empty line after it when there were more.
Result<> uploadMultiFilesOrFolders(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                                   const std::vector<std::string>& list, const FolderUploadOptions& options);

}  // namespace orvex::storagetool::transfer
