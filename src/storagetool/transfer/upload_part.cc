// One part of a multipart upload, and what its result does to the
// checkpoint.
#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/part_body.h"
#include "storagetool/transfer/part_pool.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {

namespace {

// The exchange succeeds only while the flag still reads 0, so several failing parts may call this
// at once and any value already there stays.
void raise(std::atomic<int32_t>& flag) {
  int32_t expected = 0;
  flag.compare_exchange_strong(expected, 1);
}

}  // namespace

// Sends one part and returns its number with the ETag received. The checkpoint is not touched
// here: handleUploadPartResult records the part under the run's lock.
Result<PartEtag> uploadPart(const Engine& engine, UploadRun& run, const UploadPart& part) {
  if (run.abort.load() == 1) return Fail(AbortError());
  const TransferSettings& s = engine.settings();
  const UploadFileCheckpoint& r = run.record;
  // Size and time come from the checkpoint record, not from a new look at the file, so the check
  // after sending compares with the file the upload was planned for.
  LocalFile file{r.FileUrl, r.FileInfo.Size, r.FileInfo.LastModified};
  auto logged = [&](const TransferError& e) {
    if (e.cause)
      doLogError(engine.sink(), *e.cause, Level::ERROR,
                 fmt::format("Bucket [{}], Key [{}], UploadId [{}], PartNumber [{}]", r.Bucket, r.Key, r.UploadId,
                             part.PartNumber));
    return Fail(e);
  };

  if (auto gate = engine.beforePart(part.PartNumber); !gate) return logged(TransferError::Of(gate.error()));
  auto digests = digestHeaders(r.FileUrl, part.Offset, part.PartSize, s.verifyMd5, s.verifySha256);
  if (!digests) return Fail(digests.error());
  auto body =
      openPartBody(s, engine.counters(), r.FileUrl, part.Offset, part.PartSize, s.verifyMd5, run.bar, run.limiter);
  if (!body) return Fail(body.error());

  vltclient::UploadPartInput in;
  in.Bucket = r.Bucket;
  in.Key = r.Key;
  in.UploadId = r.UploadId;
  in.PartNumber = part.PartNumber;
  in.PartSize = part.PartSize;
  in.Body = body->body;
  in.ContentMD5 = digests->contentMd5;
  in.ContentSHA256 = digests->contentSha256;
  auto sent = engine.client().UploadPart(&in, engine.requestOptions());
  if (!sent) {
    // Asked before the client's own error is looked at: a body that ended early means the file no
    // longer matches the record, so the other parts are stopped as well.
    if (body->cutShort()) {
      raise(run.abort);
      return Fail(sourceFileChanged(r.FileUrl));
    }
    TransferError e = TransferError::Of(sent.error());
    // Only an error that isNeedAbort picks out, given the configured statuses, stops the remaining
    // parts; after any other error they carry on.
    if (isNeedAbort(e, engine.settings().abortHttpStatusForResumableTasks)) raise(run.abort);
    return logged(e);
  }
  // The service took the part, but its bytes may come from a file altered meanwhile, so the part
  // is not reported as done before this check. The error keeps the id of the answered request.
  if (auto changed = checkSourceChangedForUpload(engine.settings(), file, &run.abort); !changed)
    return Fail(std::move(changed.error()).withRequestId(sent->RequestId));
  if (sent->ETag.empty())
    return Fail(TransferError::Plain(fmt::format("Get invalid etag value after uploading part [{}] of file [{}]",
                                                 part.PartNumber, r.FileUrl),
                                     FailureKind::VerifyEtag, sent->RequestId));
  if (s.verifyMd5) {
    std::string local = body->counted->HexMd5();
    if (!assist::SameETag(sent->ETag, local))
      return Fail(TransferError::Plain(fmt::format("Verify md5 failed after uploading part [{}] of file [{}], local md5 "
                                                   "[{}] remote md5 [{}]",
                                                   part.PartNumber, r.FileUrl, local, sent->ETag),
                                       FailureKind::VerifyMd5, sent->RequestId));
  }
  return PartEtag{part.PartNumber, sent->ETag};
}

Result<> handleUploadPartResult(UploadRun& run, const Result<PartEtag>& result) {
  if (!result) {
    // A part that gave up because of the flag is no failure of its own, and its checkpoint entry
    // stays as it was.
    if (result.error().kind == FailureKind::Aborted) return {};
    return Fail(result.error());
  }
  // Parts may finish at the same time, and completePart works on the record they share.
  std::lock_guard lock(run.mu);
  return completePart(run.record, run.record.UploadParts, result->PartNumber, result->ETag, run.checkpointPath);
}

}  // namespace orvex::storagetool::transfer
