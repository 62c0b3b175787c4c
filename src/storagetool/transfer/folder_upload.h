// Upload of a local folder tree under a key prefix: a folder object per
// folder and an upload per file, one per worker while the walk goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "storagetool/transfer/folder_filters.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {

struct FolderUploadOptions {
  int jobs = 5;            // -j
  bool flat = false;       // -flat: no folder of the root in front of the keys
  bool link = false;       // -link: follow symbolic links
  std::string archiveDir;  // -arcDir: empty means no archiving
  bool recursive = true;   // -r: folders of a list may be uploaded
  FolderFilters filters;   // -include, -exclude, -timeRange, -at, -mf, -f
  ObjectAttributes attributes;
  // Told the outcome of every file and folder (may be empty).
  std::function<void(const std::string& path, const std::string& key, const Result<>& outcome)> report;
};

// The object key of `path` found below `root`: key prefix (with "/" added),
// the root's last element and "/" unless `flat`, then the path below the
// root. "\" is an ordinary character of names.
std::string uploadKeyFor(const std::string& keyPrefix, const std::string& root, const std::string& path, bool flat);

// Error: "UncompeletedError" when the walk or any upload failed. A link to
// a folder that is already on the walk's path is a cycle: recorded as a
// failure, not entered; with panicForSymbolicLinkCircle on, the walk stops
// there, the uploads already handed out finish, and the cycle's error is
// the result.
Result<> uploadDir(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                   const std::string& folder, const FolderUploadOptions& options);

// Uploads a list of files and folders (trimmed paths) under one key
// prefix on one pool: a file as prefix + its name, a folder as uploadDir
// would. Errors of an entry ("Must pass -r to upload folder [%s]!", "The
// folder [%s] to be uploaded and the archive dir are same!", the system's)
// fail that entry only. Error: "UncompeletedError" when any entry or
// upload failed.
Result<> uploadMultiFilesOrFolders(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                                   const std::vector<std::string>& list, const FolderUploadOptions& options);

// The folder object `key` ("/" appended when missing) of an empty body.
Result<UploadOutcome> uploadFolder(const Engine& engine, const std::string& bucket, std::string key,
                                   const ObjectAttributes& attributes);

}  // namespace orvex::storagetool::transfer
