// The steps that a folder upload and the upload of a list share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storagetool/transfer/upload_walk.h"

namespace orvex::storagetool::transfer {

// The last element of a path, trailing "/" ignored.
std::string lastElement(const std::string& path);
// The path without trailing "/" (the root "/" stays).
std::string trimmedRoot(std::string root);
// The room of the job queue: defaultJobsCacheCount, 1000000 when that is
// not a whole number.

// Scans one folder of an upload under `keyPrefix`: the folder-wide
// access-time rule, the snapshot, then the walk or the parallel scan.
// False (with no error) when the access-time rule refused the folder.
// Errors: the snapshot's, the first scan error.
Result<bool> submitUploadTask(UploadWalk& walk, const std::string& keyPrefix, const std::string& root,
                              const FolderUploadOptions& options);

// The one bar of a folder or list upload, given to `walk` with the rate
// limiter; with -f it is drawn from now on (no question will cross it).
std::unique_ptr<progress::SingleBarChan> startUploadBar(UploadWalk& walk);

// After the scan: the totals are logged and published, the bar drawn (now
// that the questions are over) and every job waited for.
void drainUploads(UploadWalk& walk, concurrent::Pool& jobs, progress::SingleBarChan& bar);

// After the jobs ended: closes the snapshot, removes the emptied archived
// folders. Error: the cycle that stopped the walk, "UncompeletedError" when
// anything failed.
Result<> afterUploads(UploadWalk& walk, const std::vector<std::string>& archived);

}  // namespace orvex::storagetool::transfer
