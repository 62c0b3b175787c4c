#include "storagetool/commands/transfers/delete_list_file.h"

#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/times.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/recorder.h"
#include "util/files.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

assist::FixedZone zone() { return assist::GetLoggerTimeLoc(Config().configMap); }

std::string stamped(const std::string& text) {
  return fmt::format("{} {}", assist::FormatLogTime(std::chrono::system_clock::now(), zone()),
                     EscapeReportRecord(text));
}

}  // namespace

common::Result<DeleteListFile> DeleteListFile::Create(const std::string& folder, const std::string& commandName,
                                                      const std::string& taskId, const std::string& bucket,
                                                      const std::vector<std::string>& keys) {
  const auto now = std::chrono::system_clock::now();
  const std::string stamp = assist::FormatLogTime(now, zone());  // "2006-01-02T15:04:05.000ZZ"
  std::string compact, start = stamp.substr(0, 23);
  for (char c : stamp.substr(0, 19)) {
    if (c >= '0' && c <= '9') compact += c;
  }
  start[10] = ' ';
  DeleteListFile file;
  const std::string name = fmt::format("{}_delete_target_files_{}_{}.txt", commandName, compact, taskId);
  file.path_ = folder.empty() ? name : folder + "/" + name;
  file.head_ = {stamped(fmt::format("Start at {} +0000 UTC", start)),
                stamped("[Bucket, key, cost(ms), status code, success message/request id]")};
  file.records_.reserve(keys.size());
  for (const auto& key : keys) file.records_.push_back(stamped(pendingRecord(bucket, key)));
  if (auto ok = file.write(); !ok) return common::Fail(ok.error());
  return file;
}

DeleteListFile::DeleteListFile(DeleteListFile&& other) noexcept
    : path_(std::move(other.path_)), head_(std::move(other.head_)), records_(std::move(other.records_)) {}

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
