// Downloads of one object: in one request below the big-file threshold,
// else in ranges fetched at once into a pre-sized temporary file recorded
// in a checkpoint. Either way the bytes land in a temporary file beside
// the target, are verified there and only then renamed onto the target,
// so a failure leaves the old target whole. A device target (/dev/null)
// is written into directly.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "storagetool/assist/object_meta.h"
#include "storagetool/transfer/checkpoint_records.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

class OpenedFile;
class PartFileWriter;

struct DownloadOutcome {
  std::string requestId;
  int status = 0;
  std::string md5;  // the expected MD5 that was verified, else empty
};

// How a download sends its GETs. Empty: the engine's storage client. Set
// (a share's signed URL): every GET goes through it, told its Range and
// the entity tag to pin (IfMatch), and nothing else is asked of the server,
// so the source-change check after the transfer is left out.
using GetSender = std::function<vltclient::Result<vltclient::GetObjectOutput>(const vltclient::GetObjectInput&)>;

// A key ending in "/": the local folder `path` and its parents, no request;
// a given bar advances by one. Error: "Cannot create the folder [%s] due to
// a same file exits".
Result<DownloadOutcome> downloadFolderObject(const std::string& path, progress::SingleBarChan* bar);

// The object's metadata (one HEAD with the engine's request options).
Result<assist::MetaContext> statObject(const Engine& engine, const std::string& bucket, const std::string& key,
                                       const std::string& versionId);

// ObjectInfo of the metadata, as checkpoints record it.
ObjectInfo objectInfoOf(const assist::MetaContext& meta);

// Where the object lands: inside an existing folder under the key's last
// element, else the path itself.
std::string resolveDownloadTarget(const std::string& target, const std::string& key);

// The single-request download with retries (maxRetryCount). -vmd5 checks
// the object's md5chksum (else an entity tag that is the content's MD5),
// -vlength the size; a mismatch fails with kind VerifyMd5 / VerifyLength
// and leaves the target as it was (an MD5 mismatch is tried again); so does a
// reply of another length than the object's. The temporary file lands in
// -tempFileDir when set.
Result<DownloadOutcome> downloadSmallFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                          const std::string& versionId, const std::string& target,
                                          const assist::MetaContext& meta, progress::SingleBarChan* bar,
                                          std::shared_ptr<ratelimit::RateLimiter> limiter, const GetSender& send = {});

// The resumable ranged download. Every range is pinned to the entity tag
// seen when the plan was made: an object replaced under way fails with
// "Source object [%s] in the bucket [%s] changed" and drops the plan, so no
// mixed file is ever produced. A reply that does not hold exactly its range
// is fetched again. `checkpointId` names the object in the checkpoint
// file's name in place of the bucket (a signed URL's host and path, which
// tell apart objects of one key under different URLs); empty: the bucket.
Result<DownloadOutcome> downloadBigFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                        const std::string& versionId, const std::string& target,
                                        const assist::MetaContext& meta, progress::SingleBarChan* bar,
                                        std::shared_ptr<ratelimit::RateLimiter> limiter, const GetSender& send = {},
                                        const std::string& checkpointId = {});

// What the ranges of one download share.
struct DownloadRun {
  DownloadFileCheckpoint& record;
  std::string checkpointPath;
  std::mutex mu;  // guards record and its file
  std::atomic<int32_t> abort{0};
  std::atomic<int32_t> resultSet{0};
  FirstFailure failure;
  // Of the first range fetched in this run.
  std::map<std::string, std::string> metadata;
  vltclient::SseHeader sse;
  std::string requestId;
  int status = 0;
  progress::SingleBarChan* bar = nullptr;
  std::shared_ptr<ratelimit::RateLimiter> limiter;
  GetSender send;  // empty: the engine's client
  // The temporary file, open for the parts, and its one writer.
  const OpenedFile* file = nullptr;
  PartFileWriter* writer = nullptr;
};

// Fetches one range into the temporary file, with retries.
Result<> downloadPart(const Engine& engine, DownloadRun& run, const DownloadPart& part);

}  // namespace orvex::storagetool::transfer
