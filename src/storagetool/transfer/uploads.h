// Uploads of one local file: in one request below the big-file threshold,
// else as a resumable multipart upload recorded in a checkpoint file; and
// the empty object of a folder.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "storagetool/transfer/checkpoint_records.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

struct UploadOutcome {
  std::string requestId;  // of the PutObject, or of the completion
  int status = 0;
  std::string md5;  // lower-case hexadecimal with -vmd5, else empty
};

// Whether a file of `size` bytes goes up in parts: from the threshold on,
// and always from 5 GiB on.
bool takesMultipart(const Engine& engine, int64_t size);

// One PutObject of the whole file (no body when empty), which the client
// retries as it retries any request, the file read again from its start.
// `bar` may be null: the upload then draws its own; `limiter` may be empty:
// one is made from the configuration. With -vmd5 the reply's entity tag
// must be the MD5 of what was sent, else the object is deleted again and
// the upload fails (VerifyMd5). A source changed meanwhile (with
// checkSourceChange), or cut short under the request, fails it
// (SourceChanged).
Result<UploadOutcome> uploadSmallFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                      const LocalFile& file, const ObjectAttributes& attributes,
                                      progress::SingleBarChan* bar, std::shared_ptr<ratelimit::RateLimiter> limiter);

// The folder object `key` ("/" appended when missing) of an empty body.
Result<UploadOutcome> uploadFolder(const Engine& engine, const std::string& bucket, std::string key,
                                   const ObjectAttributes& attributes);

// The resumable multipart upload: parts planned once and stored in the
// upload checkpoint, sent `parallel` at once, each finished part recorded,
// so a rerun sends only the missing ones. An empty file goes through
// uploadSmallFile. A file whose size or modification second changed since
// `file` was taken is never completed (checkSourceChange or not), nor one
// that a part found cut short. Recorded parts the service refuses to
// complete (InvalidPart, NoSuchUpload) start the upload afresh, once.
// Errors: "The source file [%s] is too large", the first failed part's,
// "Source file [%s] changed", the completion's; a fatal status or a changed
// source aborts the multipart upload and drops the checkpoint, any other
// failure keeps both for a rerun.
Result<UploadOutcome> uploadBigFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                    const LocalFile& file, const ObjectAttributes& attributes,
                                    progress::SingleBarChan* bar, std::shared_ptr<ratelimit::RateLimiter> limiter);

// After a successful upload with -vlength (and no MD5 verified): the
// object's size must be the file's, else the object is deleted again and
// the upload fails (VerifyLength); so it does when the object is not found
// (404). An object whose size cannot be read otherwise is only a warning.
Result<> checkLengthAfterUploadFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                    const LocalFile& file, const std::string& requestId);

// The pieces of uploadBigFile, for its tests and for the copy engines.
// Initiates the multipart upload and plans the parts into `record`.
Result<> prepareUploadFileCheckpoint(const Engine& engine, const std::string& bucket, const std::string& key,
                                     const LocalFile& file, const ObjectAttributes& attributes,
                                     UploadFileCheckpoint& record);

// What the parts of one upload share.
struct UploadRun {
  UploadFileCheckpoint& record;
  std::string checkpointPath;
  std::mutex mu;  // guards record and its file
  std::atomic<int32_t> abort{0};
  FirstFailure failure;
  progress::SingleBarChan* bar = nullptr;
  std::shared_ptr<ratelimit::RateLimiter> limiter;
};

// Sends one part and returns its entity tag. Sets run.abort on a fatal
// status or a changed source.
Result<PartEtag> uploadPart(const Engine& engine, UploadRun& run, const UploadPart& part);

// Marks the part done and rewrites the checkpoint, under run.mu.
Result<> handleUploadPartResult(UploadRun& run, const Result<PartEtag>& result);

// Completes the multipart upload with `parts` in their order. A refusal
// with a status of abortHttpStatusForResumableTasks aborts the upload and
// removes the checkpoint at `checkpointPath`; any other failure keeps both,
// so a rerun only completes. The checkpoint of a success is the caller's.
Result<UploadOutcome> completeMultipart(const Engine& engine, const std::string& bucket, const std::string& key,
                                        const std::string& uploadId, const std::vector<PartEtag>& parts,
                                        const std::string& checkpointPath);

// Aborts the multipart upload `uploadId` of bucket and key; one the service
// does not know (NoSuchUpload) is gone already, which is no error.
Result<> abortMultipartUpload(const Engine& engine, const std::string& bucket, const std::string& key,
                              const std::string& uploadId);

// Aborts the multipart upload, then removes its checkpoint at
// `checkpointPath`, so a rerun starts afresh. Errors: the abort's (the
// checkpoint then stays), the removal's.
Result<> abortMultipartAndCheckpoint(const Engine& engine, const std::string& bucket, const std::string& key,
                                     const std::string& uploadId, const std::string& checkpointPath);

// Starts the multipart upload that `in` describes, logged with its request
// id. Error: the service's.
Result<vltclient::InitiateMultipartUploadOutput> initiateMultipart(const Engine& engine,
                                                                   vltclient::InitiateMultipartUploadInput& in);

}  // namespace orvex::storagetool::transfer
