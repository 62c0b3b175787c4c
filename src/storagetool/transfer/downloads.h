// Downloads of one object: in one request below the big-file threshold,
// else in ranges fetched at once into a pre-sized temporary file recorded
// in a checkpoint. Either way the bytes land in a temporary file beside
// the target, are verified there and only then renamed onto the target,
// so a failure leaves the old target whole. A device target (/dev/null)
// is written into directly.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "storagetool/command/object_helpers.h"
#include "storagetool/transfer/checkpoint_records.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

struct DownloadOutcome {
  std::string requestId;
  int status = 0;
  std::string md5;  // the expected MD5 that was verified, else empty
};

// The object's metadata (one HEAD with the engine's request options).
Result<command::MetaContext> statObject(const Engine& engine, const std::string& bucket, const std::string& key,
                                        const std::string& versionId);

// ObjectInfo of the metadata, as checkpoints record it.
ObjectInfo objectInfoOf(const command::MetaContext& meta);

// Where the object lands: inside an existing folder under the key's last
// element, else the path itself.
std::string resolveDownloadTarget(const std::string& target, const std::string& key);

// The single-request download with retries (maxRetryCount). -vmd5 checks
// the object's md5chksum, -vlength the size; a mismatch fails with kind
// VerifyMd5 / VerifyLength and leaves the target as it was.
Result<DownloadOutcome> downloadSmallFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                          const std::string& versionId, const std::string& target,
                                          const command::MetaContext& meta, progress::SingleBarChan* bar,
                                          std::shared_ptr<ratelimit::RateLimiter> limiter);

// The resumable ranged download. Every range is pinned to the entity tag
// seen when the plan was made: an object replaced under way fails with
// "Source object [%s] in the bucket [%s] changed" and drops the plan, so no
// mixed file is ever produced. A reply that does not hold exactly its range
// is fetched again.
Result<DownloadOutcome> downloadBigFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                        const std::string& versionId, const std::string& target,
                                        const command::MetaContext& meta, progress::SingleBarChan* bar,
                                        std::shared_ptr<ratelimit::RateLimiter> limiter);

// What the ranges of one download share.
struct DownloadRun {
  DownloadFileCheckpoint& record;
  std::string checkpointPath;
  std::mutex mu;  // guards record and its file
  std::atomic<int32_t> abort{0};
  std::atomic<int32_t> errorSet{0}, resultSet{0};
  std::optional<TransferError> firstError;
  std::map<std::string, std::string> metadata;  // of the first fetched range
  std::string requestId;
  int status = 0;
  progress::SingleBarChan* bar = nullptr;
  std::shared_ptr<ratelimit::RateLimiter> limiter;
};

// Fetches one range into the temporary file, with retries.
Result<> downloadPart(const Engine& engine, DownloadRun& run, const DownloadPart& part);

}  // namespace orvex::storagetool::transfer
