// The list file of the delete phase: every key to delete is in it before
// the user is asked, its outcome pending; when the deletes are done the
// file is replaced whole with each key's outcome, one record per key.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/clock.h"

namespace orvex::storagetool::commands::transfers {

class DeleteListFile {
 public:
  // "<folder>/<command>_delete_target_files_<yyyyMMddHHmmss>_<task id>.txt"
  // (in the working folder when `folder` is empty) with the start and the
  // column records and one pending record per key; written at once. Every
  // record is stamped with the run's clock in the logger's zone.
  // Error: the write's.
  static common::Result<DeleteListFile> Create(const std::string& folder, const std::string& commandName,
                                               const std::string& taskId, const std::string& bucket,
                                               const std::vector<std::string>& keys, const framework::Clock& clock,
                                               const assist::FixedZone& zone);
  DeleteListFile(DeleteListFile&& other) noexcept;

  const std::string& path() const { return path_; }
  // The outcome of key `index` (in the order given to Create). Thread-safe.
  void record(size_t index, const std::string& text);
  // Replaces the file whole (temporary file, then rename); the old one
  // stays when this fails.
  common::Result<> write();

 private:
  DeleteListFile(const framework::Clock& clock, const assist::FixedZone& zone) : clock_(&clock), zone_(zone) {}
  std::string stamped(const std::string& text) const;

  const framework::Clock* clock_;
  assist::FixedZone zone_;
  std::string path_;
  std::vector<std::string> head_, records_;
  std::mutex mu_;
};

// The record texts of one key.
std::string pendingRecord(const std::string& bucket, const std::string& key);
std::string dryRunRecord(const std::string& bucket, const std::string& key);
std::string deletedRecord(const std::string& bucket, const std::string& key, int64_t cost, int status,
                          const std::string& requestId);
std::string refusedRecord(const std::string& bucket, const std::string& key, int64_t cost, int status,
                          const std::string& code, const std::string& message, const std::string& requestId);
std::string failedBatchRecord(const std::string& bucket, const std::string& key, int status, const std::string& code,
                              const std::string& message, const std::string& requestId);
std::string failedRecord(const std::string& bucket, const std::string& key, const std::string& error);

}  // namespace orvex::storagetool::commands::transfers
