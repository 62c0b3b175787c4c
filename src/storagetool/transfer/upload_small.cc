// The single-request upload.
#include <fmt/format.h>

#include "storagetool/assist/digests.h"
#include "storagetool/assist/etags.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/part_body.h"
#include "storagetool/transfer/part_plan.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {

// Both bounds are inclusive: with a threshold of 100, a file of 100 bytes goes up in parts and one
// of 99 in a single request. The second test holds however high the threshold is set.
bool takesMultipart(const Engine& engine, int64_t size) {
  return size >= engine.settings().bigfileThreshold || size >= kMaxPartSize;
}

// Fails only when the object is missing or its size differs. Any other error of the look-up, a 403
// for example, leaves the length unchecked: it is logged as a warning and the upload still counts
// as done.
Result<> checkLengthAfterUploadFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                    const LocalFile& file, const std::string& requestId) {
  auto meta = statObject(engine, bucket, key, "");
  // The upload was answered, yet the object is not there: it was lost.
  if (!meta && serviceStatus(meta.error()) == 404) {
    const std::string missing = fmt::format("Verify length failed after uploading file [{}], local length [{}], the "
                                            "uploaded key [{}] in the bucket [{}] is missing",
                                            file.path, file.size, key, bucket);
    engine.doLog(Level::ERROR, missing);
    return Fail(TransferError::Plain(missing, FailureKind::VerifyLength, requestId));
  }
  if (!meta) {
    engine.warn(fmt::format("Upload file [{}] as key [{}] in the bucket [{}] successfully - but can not verify length - {}",
                            file.path, key, bucket, meta.error().message));
    return {};
  }
  if (meta->Size == file.size) return {};
  return Fail(deleteMismatchedObject(engine, bucket, key,
                                     fmt::format("Verify length failed after uploading file [{}], local length [{}] "
                                                 "remote length [{}]",
                                                 file.path, file.size, meta->Size),
                                     "uploaded key", FailureKind::VerifyLength, requestId));
}

// Both bar and limiter may be null. A bar made here is also started and finished here, whereas one
// passed in is left to the caller.
Result<UploadOutcome> uploadSmallFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                      const LocalFile& file, const ObjectAttributes& attributes,
                                      progress::SingleBarChan* bar, std::shared_ptr<ratelimit::RateLimiter> limiter) {
  // An empty body is never opened, so an empty FIFO or device would go up as an empty object.
  if (auto regular = requireRegularFile(file.path); !regular) return Fail(regular.error());
  const TransferSettings& s = engine.settings();
  vltclient::PutObjectInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.ACL = attributes.acl;
  in.StorageClass = attributes.storageClass;
  splitMetadata(attributes.metadata, in, in.Metadata);
  // This is the size the caller measured earlier. The body is opened for the same number of bytes,
  // so a file that has shrunk since cannot fill it.
  in.ContentLength = file.size;

  std::unique_ptr<progress::SingleBarChan> ownBar;
  if (!bar && file.size > 0) {
    ownBar = newObjectBar(engine, file.size);
    bar = ownBar.get();
  }
  // Declared outside the block because cutShort() and the counted digest are needed after the
  // request. For an empty file it stays without a body and counted is null.
  PartBody sent;
  if (file.size > 0) {
    auto digests = digestHeaders(file.path, 0, file.size, s.verifyMd5, s.verifySha256);
    if (!digests) return Fail(digests.error());
    in.ContentMD5 = digests->contentMd5;
    in.ContentSHA256 = digests->contentSha256;
    if (!limiter) limiter = createRateLimiter(engine.settings());
    // The file can be read again: a throttled or failed request is retried
    // as the client retries any body it can start over.
    auto body = openPartBody(s, engine.counters(), file.path, 0, file.size, s.verifyMd5, bar, std::move(limiter),
                             Resend::FromTheStart);
    if (!body) return Fail(body.error());
    in.Body = body->body;
    sent = std::move(*body);
  }
  if (ownBar) ownBar->Start();
  auto put = engine.client().PutObject(&in, engine.requestOptions());
  // Waits before the result is looked at, so the bar is also brought to its end when the request
  // failed.
  if (ownBar) ownBar->WaitToFinished();
  // A body cut short is reported as a changed source file, which tells the user more than the
  // client's error for the broken request.
  if (!put) return Fail(sent.cutShort() ? sourceFileChanged(file.path) : TransferError::Of(put.error()));

  // There are no other parts to stop, hence no abort flag. The check comes before the MD5
  // comparison, so a changed file is reported as such and not as a mismatch.
  if (auto changed = checkSourceChangedForUpload(engine.settings(), file, nullptr); !changed)
    return Fail(std::move(changed.error()).withRequestId(put->RequestId));

  UploadOutcome outcome{put->RequestId, put->StatusCode, ""};
  if (s.verifyMd5) {
    // An empty file had no body to count, so the digest of the empty string is compared instead.
    outcome.md5 = sent.counted ? sent.counted->HexMd5() : assist::HexMd5("");
    if (!assist::SameETag(put->ETag, outcome.md5)) {
      return Fail(deleteMismatchedObject(engine, bucket, key,
                                         fmt::format("Verify md5 failed after uploading file [{}], local md5 [{}] "
                                                     "remote md5 [{}]",
                                                     file.path, outcome.md5, put->ETag),
                                         "uploaded key", FailureKind::VerifyMd5, put->RequestId));
    }
  }
  return outcome;
}

// Stores an empty object whose key ends in a slash: "a/b" becomes "a/b/", "a/b/" stays as it is,
// and an empty key becomes "/". The outcome has an empty md5, as nothing is compared.
Result<UploadOutcome> uploadFolder(const Engine& engine, const std::string& bucket, std::string key,
                                   const ObjectAttributes& attributes) {
  if (!key.ends_with("/")) key += "/";
  vltclient::PutObjectInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.ACL = attributes.acl;
  in.StorageClass = attributes.storageClass;
  // An empty body the client can send again: a passing server error is retried.
  in.Body = std::make_shared<vltclient::StringReader>("");
  auto put = engine.client().PutObject(&in, engine.requestOptions());
  if (!put) return Fail(TransferError::Of(put.error()));
  return UploadOutcome{put->RequestId, put->StatusCode, ""};
}

}  // namespace orvex::storagetool::transfer
