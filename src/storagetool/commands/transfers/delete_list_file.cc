#include "storagetool/commands/transfers/delete_list_file.h"

#include <fmt/format.h>

#include "storagetool/framework/recorder.h"
#include "util/files.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

std::string DeleteListFile::stamped(const std::string& text) const {
  return fmt::format("{} {}", assist::FormatLogTime(clock_->now(), zone_), EscapeReportRecord(text));
}

common::Result<DeleteListFile> DeleteListFile::Create(const std::string& folder, const std::string& commandName,
                                                      const std::string& taskId, const std::string& bucket,
                                                      const std::vector<std::string>& keys,
                                                      const framework::Clock& clock, const assist::FixedZone& zone) {
  const std::string stamp = assist::FormatLogTime(clock.now(), zone);  // "2006-01-02T15:04:05.000ZZ"
  std::string compact, start = stamp.substr(0, 23);
  for (char c : stamp.substr(0, 19)) {
    if (c >= '0' && c <= '9') compact += c;
  }
  start[10] = ' ';
  DeleteListFile file(clock, zone);
  const std::string name = fmt::format("{}_delete_target_files_{}_{}.txt", commandName, compact, taskId);
  file.path_ = folder.empty() ? name : folder + "/" + name;
  file.head_ = {file.stamped(fmt::format("Start at {} +0000 UTC", start)),
                file.stamped("[Bucket, key, cost(ms), status code, success message/request id]")};
  file.records_.reserve(keys.size());
  for (const auto& key : keys) file.records_.push_back(file.stamped(pendingRecord(bucket, key)));
  if (auto ok = file.write(); !ok) return common::Fail(ok.error());
  return file;
}

DeleteListFile::DeleteListFile(DeleteListFile&& other) noexcept
    : clock_(other.clock_),
      zone_(other.zone_),
      path_(std::move(other.path_)), head_(std::move(other.head_)), records_(std::move(other.records_)) {}

void DeleteListFile::record(size_t index, const std::string& text) {
  std::string line = stamped(text);
  std::lock_guard lock(mu_);
  if (index < records_.size()) records_[index] = std::move(line);
}

common::Result<> DeleteListFile::write() {
  std::string bytes;
  {
    std::lock_guard lock(mu_);
    for (const auto& line : head_) bytes += line + "\n";
    for (const auto& line : records_) bytes += line + "\n";
  }
  // Straight to the disk, not through the run's files: the list is kept
  // 0640 like the reports beside it, where a run's writeFile makes 0600.
  return util::WriteFileAtomic(path_, bytes, 0640);
}

std::string pendingRecord(const std::string& bucket, const std::string& key) {
  return fmt::format("n/a, n/a, Bucket [{}], key [{}], n/a, n/a, pending, n/a", bucket, key);
}

std::string dryRunRecord(const std::string& bucket, const std::string& key) {
  return fmt::format("n/a, n/a, Bucket [{}], key [{}], n/a, n/a, success message [dryrun - would delete], n/a",
                     bucket, key);
}

std::string deletedRecord(const std::string& bucket, const std::string& key, int64_t cost, int status,
                          const std::string& requestId) {
  return fmt::format(
      "n/a, n/a, Bucket [{}], key [{}], cost [{}], status [{}], success message [delete succeed], request id [{}]",
      bucket, key, cost, status, requestId);
}

std::string refusedRecord(const std::string& bucket, const std::string& key, int64_t cost, int status,
                          const std::string& code, const std::string& message, const std::string& requestId) {
  return fmt::format(
      "n/a, n/a, Bucket [{}], key [{}], cost [{}], status [{}], error code [{}], error message [{}], request id [{}]",
      bucket, key, cost, status, code, message, requestId);
}

std::string failedBatchRecord(const std::string& bucket, const std::string& key, int status, const std::string& code,
                              const std::string& message, const std::string& requestId) {
  return fmt::format(
      "n/a, n/a, Bucket [{}], key [{}], n/a, status [{}], error code [{}], error message [{}], request id [{}]",
      bucket, key, status, code, message, requestId);
}

std::string failedRecord(const std::string& bucket, const std::string& key, const std::string& error) {
  return fmt::format("n/a, n/a, Bucket [{}], key [{}], n/a, n/a, error message [{}], n/a", bucket, key, error);
}

}  // namespace orvex::storagetool::commands::transfers
