// The upload snapshot of -snapshot: the modification second of every file
// uploaded from a folder, so that a later run skips what has not changed
// since.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/errors.h"
#include "storagetool/transfer/sink.h"

namespace orvex::storagetool::transfer {

class UploadSnapshot {
 public:
  // Loads "<folder>/.vltutil_upload_snapshot" (folder made 0750) and opens
  // it for appending. Errors: "%s is not a directory, snapshot path must be
  // a directory", the system's. `readOnly` (a dry run) only loads: no
  // folder or file is made.
  // The record file comes from the sink's openRecordFile.
  static common::Result<std::unique_ptr<UploadSnapshot>> Open(const Sink& sink, const std::string& folder,
                                                              bool readOnly);

  // Changed unless the path has an entry not older than `modifiedSecond`.
  bool changed(const std::string& path, int64_t modifiedSecond) const;
  // Records `modifiedSecond` (read before the upload) for a path that has
  // no entry yet.
  void record(const std::string& path, int64_t modifiedSecond);
  void close();

 private:
  mutable std::mutex mu_;
  std::unordered_map<std::string, int64_t> seconds_;
  std::unique_ptr<RecordFile> writer_;
};

}  // namespace orvex::storagetool::transfer
