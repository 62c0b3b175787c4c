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
  bool disableDirObject = false;  // -disableDirObject: no folder objects, and no question for one
  FolderFilters filters;   // -include, -exclude, -timeRange, -at, -mf, -f
  std::string snapshot;    // -snapshot: its folder; empty means none
  ObjectAttributes attributes;
  // Told the outcome of every file and folder uploaded or failed (may be
  // empty).
  std::function<void(const std::string& path, const std::string& key, const Result<>& outcome)> report;
  // Told of every file and folder the snapshot finds unchanged, which is
  // not uploaded (may be empty).
  std::function<void(const std::string& path, const std::string& key, int64_t size)> skipped;
  // Whether the command was aborted (the fast-fail rule): the parallel scan
  // hands out nothing more and the archive clean-up is skipped. May be
  // empty.
  std::function<bool()> aborted;
  // Upload, archive (`archive` not empty), record and count one file, or
  // one folder object, in place of the engine, on the folder's bar and
  // limiter; an aborted batch's member is recorded by them too. Result: 1
  // done, 2 skipped, 0 failed. The walk keeps the filters, the questions,
  // the totals and the snapshot. May be empty (the engine uploads itself).
  std::function<int(const std::string& key, const std::string& archive, const LocalFile& file,
                    progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter)>
      uploadOne;
  std::function<int(const std::string& path, const std::string& key, const std::string& archive,
                    progress::SingleBarChan* bar)>
      uploadFolderOne;
};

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
// Error: "UncompeletedError" when the scan or any upload failed. A link to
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
// upload failed.
Result<> uploadMultiFilesOrFolders(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                                   const std::vector<std::string>& list, const FolderUploadOptions& options);

// The folder object `key` ("/" appended when missing) of an empty body.
Result<UploadOutcome> uploadFolder(const Engine& engine, const std::string& bucket, std::string key,
                                   const ObjectAttributes& attributes);

}  // namespace orvex::storagetool::transfer
