// Where a multipart upload or copy starts: the record of its checkpoint file
// when that may resume, else a new plan, written before any part is sent.
#pragma once

#include <optional>
#include <string>

#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {

// The multipart upload a record belongs to.
struct MultipartTarget {
  std::string bucket, key, uploadId;
};
inline MultipartTarget multipartOf(const UploadFileCheckpoint& r) { return {r.Bucket, r.Key, r.UploadId}; }
inline MultipartTarget multipartOf(const CopyObjectCheckpoint& r) {
  return {r.DestinationBucket, r.DestinationKey, r.UploadId};
}

// Whether a checkpoint file is at `path`. Error: `folderError` when a folder
// is there.
Result<bool> checkpointPresent(const std::string& path, const std::string& folderError);

// Ends a record that cannot resume: the multipart upload it names (all three
// names set) is aborted, then its file removed.
Result<> dropStalePlan(const Engine& engine, const std::string& path, const std::optional<MultipartTarget>& stale);

// After a new plan could not be written: its upload is aborted so nothing is
// left behind on the service; returns the write's error (or the abort's).
TransferError abandonUnwrittenPlan(const Engine& engine, const MultipartTarget& target,
                                   const common::CliErrorType& writeError);

// Leaves in `record` the plan to run for the destination `bucket` and `key`:
// the one at `path` when it loads and `valid(record)` holds; otherwise a
// stale record is dropped (its multipart upload aborted only when it is one
// of this destination: an edited record naming another object's upload must
// not end it), `prepare(record)` (which initiates the multipart upload and
// plans the parts) makes a new one and it is written to `path`. Errors:
// `folderError`, the preparation's, the abort's, the file system's.
template <class Record, class Valid, class Prepare>
Result<> startOrResumePlan(const Engine& engine, const std::string& path, const std::string& folderError,
                           const std::string& bucket, const std::string& key, Record& record, Valid&& valid,
                           Prepare&& prepare) {
  auto present = checkpointPresent(path, folderError);
  if (!present) return Fail(present.error());
  if (*present) {
    const bool loaded = bool(loadCheckpoint(path, record));
    if (loaded && valid(record)) return {};
    std::optional<MultipartTarget> stale;
    if (loaded && multipartOf(record).bucket == bucket && multipartOf(record).key == key) stale = multipartOf(record);
    record = {};
    if (auto dropped = dropStalePlan(engine, path, stale); !dropped) return dropped;
  }
  if (auto prepared = prepare(record); !prepared) return prepared;
  if (auto written = recordCheckpointFile(path, record); !written)
    return Fail(abandonUnwrittenPlan(engine, multipartOf(record), written.error()));
  return {};
}

}  // namespace orvex::storagetool::transfer
