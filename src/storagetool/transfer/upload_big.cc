// The resumable multipart upload of one file.
#include <fmt/format.h>

#include "storagetool/assist/digests.h"
#include "storagetool/assist/paths.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/console_hint.h"
#include "storagetool/transfer/multipart_plan.h"
#include "storagetool/transfer/part_plan.h"
#include "storagetool/transfer/part_pool.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/upload_verify.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {

namespace {

// Empty for a failure the service did not answer, so a cut connection never matches one of the
// codes compared below.
std::string serviceCode(const vltclient::Error& error) {
  return error.Service() ? assist::getErrorInfo(error).code : "";
}

}  // namespace

// An upload the service no longer knows counts as aborted, so callers can go on and drop the
// checkpoint. Any other refusal is logged as a warning and returned.
Result<> abortMultipartUpload(const Engine& engine, const std::string& bucket, const std::string& key,
                              const std::string& uploadId) {
  vltclient::AbortMultipartUploadInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.UploadId = uploadId;
  auto done = engine.client().AbortMultipartUpload(&in, engine.requestOptions());
  if (!done && serviceCode(done.error()) == "NoSuchUpload") {
    // Ended already (by another run, or by the service): nothing is left behind.
    engine.doLog(Level::INFO, fmt::format("Multipart upload [{}] in the bucket [{}] with upload id [{}] is gone "
                                          "already",
                                          key, bucket, uploadId));
    return {};
  }
  if (!done) {
    doLogError(engine.sink(), done.error(), Level::WARN,
               fmt::format("Abort multipart upload [{}] in the bucket [{}] with upload id [{}] failed", key, bucket,
                           uploadId));
    return Fail(TransferError::Of(done.error()));
  }
  engine.doLog(Level::INFO,
               fmt::format("Abort multipart upload [{}] in the bucket [{}] with upload id [{}] successfully, request "
                           "id [{}]",
                           key, bucket, uploadId, done->RequestId));
  return {};
}

// The order matters: the checkpoint holds the upload id, so it is removed only once the upload is
// gone. If the abort fails, the file stays and a rerun can still find the upload.
Result<> abortMultipartAndCheckpoint(const Engine& engine, const std::string& bucket, const std::string& key,
                                     const std::string& uploadId, const std::string& checkpointPath) {
  if (auto aborted = abortMultipartUpload(engine, bucket, key, uploadId); !aborted) return Fail(aborted.error());
  if (auto gone = removeCheckpointFile(checkpointPath); !gone) return Fail(TransferError::Of(gone.error()));
  return {};
}

Result<vltclient::InitiateMultipartUploadOutput> initiateMultipart(const Engine& engine,
                                                                   vltclient::InitiateMultipartUploadInput& in) {
  auto started = engine.client().InitiateMultipartUpload(&in, engine.requestOptions());
  if (!started) return Fail(TransferError::Of(started.error()));
  engine.doLog(Level::DEBUG,
               fmt::format("Initiate multipart upload [{}] in the bucket [{}] successfully, request id [{}]", in.Key,
                           in.Bucket, started->RequestId));
  return std::move(*started);
}

namespace {

// Only sends the request and leaves the checkpoint alone whatever the answer. completeMultipart
// and completeUpload each add their own handling of a refusal.
Result<UploadOutcome> requestCompletion(const Engine& engine, const std::string& bucket, const std::string& key,
                                        const std::string& uploadId, const std::vector<PartEtag>& parts) {
  vltclient::CompleteMultipartUploadInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.UploadId = uploadId;
  if (engine.settings().encodingType == "url") in.EncodingType = "url";
  for (const PartEtag& part : parts) {
    vltclient::Part p;
    p.PartNumber = part.PartNumber;
    p.ETag = part.ETag;
    in.Parts.push_back(p);
  }
  auto done = engine.client().CompleteMultipartUpload(&in, engine.requestOptions());
  if (!done) return Fail(TransferError::Of(done.error()));
  engine.doLog(Level::DEBUG,
               fmt::format("Complete multipart upload [{}] in the bucket [{}] successfully, request id [{}]", key,
                           bucket, done->RequestId));
  // The MD5 is left empty here; uploadBigFile fills it in when it has checked the parts.
  return UploadOutcome{done->RequestId, done->StatusCode, ""};
}

// A refused completion whose status is in abortHttpStatusForResumableTasks
// ends the upload and its checkpoint; returns the refusal (or the abort's
// error).
TransferError afterRefusedCompletion(const Engine& engine, const std::string& bucket, const std::string& key,
                                     const std::string& uploadId, const std::string& checkpointPath,
                                     TransferError refusal) {
  // With the list "401,403,404,405,409" a 403 drops the upload and its checkpoint, while a 500 or
  // a lost connection keeps both, so that a rerun can try the completion again.
  if (isNeedAbort(refusal, engine.settings().abortHttpStatusForResumableTasks)) {
    if (auto dropped = abortMultipartAndCheckpoint(engine, bucket, key, uploadId, checkpointPath); !dropped)
      return dropped.error();
  }
  return refusal;
}

}  // namespace

// After a success the checkpoint at checkpointPath is still there; removing it is left to the
// caller.
Result<UploadOutcome> completeMultipart(const Engine& engine, const std::string& bucket, const std::string& key,
                                        const std::string& uploadId, const std::vector<PartEtag>& parts,
                                        const std::string& checkpointPath) {
  auto done = requestCompletion(engine, bucket, key, uploadId, parts);
  if (!done) return Fail(afterRefusedCompletion(engine, bucket, key, uploadId, checkpointPath, done.error()));
  return done;
}

// Starts a multipart upload and writes the plan for it into `record`: the upload id, the file's
// identity and the list of parts. On failure `record` may be partly filled and must not be used.
Result<> prepareUploadFileCheckpoint(const Engine& engine, const std::string& bucket, const std::string& key,
                                     const LocalFile& file, const ObjectAttributes& attributes,
                                     UploadFileCheckpoint& record) {
  vltclient::InitiateMultipartUploadInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.ACL = attributes.acl;
  in.StorageClass = attributes.storageClass;
  splitMetadata(attributes.metadata, in, in.Metadata);
  auto started = initiateMultipart(engine, in);
  if (!started) return Fail(started.error());
  // Clears what an earlier plan left. uploadBigFile passes the same record again in its second
  // round, and the parts added below would otherwise follow the old ones.
  record = {};
  record.Bucket = bucket;
  record.Key = key;
  record.FileUrl = file.path;
  record.UploadId = started->UploadId;
  // The modification second and the size are what a later run compares to decide whether this plan
  // still belongs to the file.
  record.FileInfo = {file.modifiedSecond, file.size};
  int64_t partSize = MultipartPartSize(file.size, engine.settings().partSize);
  // The configured part size can be raised for a large file, so the limit is checked on the result
  // and not on the setting.
  if (partSize > kMaxPartSize) {
    // The upload must not be left behind on the service for nothing.
    (void)abortMultipartUpload(engine, bucket, key, record.UploadId);
    return Fail(TransferError::Plain(fmt::format("The source file [{}] is too large", file.path)));
  }
  // Part numbers start at 1. A 12 MiB file in parts of 5 MiB gives part 1 at offset 0, part 2 at 5
  // MiB and part 3 at 10 MiB with the remaining 2 MiB.
  int number = 1;
  for (const PartRange& range : SplitIntoParts(file.size, partSize)) {
    UploadPart part;
    part.PartNumber = number++;
    part.Offset = range.offset;
    part.PartSize = range.length;
    record.UploadParts.push_back(part);
  }
  return {};
}

namespace {

// Hands the plan to the part pool with two callbacks. The first only adds a part's size to the bar
// and the run's counter, without a request; the second uploads the part and keeps its failure.
void uploadBigFileConcurrent(const Engine& engine, UploadRun& run, progress::SingleBarChan* ownBar) {
  sendPendingParts(
      engine, run, run.record.UploadParts, ownBar,
      [&engine, &run](const UploadPart& part) {
        // `run.bar` is the caller's bar and may be null; a bar made for this upload alone is
        // passed to the pool separately.
        if (run.bar) run.bar->Send64(part.PartSize);
        engine.counters().FinishedStream += part.PartSize;
      },
      [&engine, &run](const UploadPart& part) {
        Result<> handled = handleUploadPartResult(run, uploadPart(engine, run, part));
        // Failures are gathered, not returned, because parts run side by side; FirstFailure does
        // the locking and the choosing.
        if (!handled) run.failure.keep(handled.error());
      });
}

// The plan's parts sent, or the error that ends the upload. A fatal part
// status or a changed source aborts the multipart upload and drops its
// checkpoint; any other failure keeps both for a rerun.
Result<> sendParts(const Engine& engine, const std::string& bucket, const std::string& key, const LocalFile& file,
                   const ObjectAttributes& attributes, const std::string& path, UploadFileCheckpoint& record,
                   progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
  // The first callback decides whether a stored record fits this bucket, key and file; the second
  // makes a new plan. Either way `record` is filled for the caller, which needs its upload id and
  // parts to complete the upload.
  auto planned = startOrResumePlan(
      engine, path, fmt::format("Checkpoint file for uploading [{}]-[{}] is a folder", bucket, key), bucket, key, record,
      [&](const UploadFileCheckpoint& r) { return r.isValid(bucket, key, file.path, {file.modifiedSecond, file.size}); },
      [&](UploadFileCheckpoint& r) { return prepareUploadFileCheckpoint(engine, bucket, key, file, attributes, r); });
  if (!planned) return Fail(planned.error());

  UploadRun run{record, path};
  // A bar of its own is made only when the caller gave none, as a folder transfer gives one for
  // all its files.
  const auto ownBar = ownBarUnlessGiven(engine, file.size, bar);
  run.bar = bar;
  run.limiter = limiter;
  uploadBigFileConcurrent(engine, run, ownBar.get());
  // The bar is finished before the function returns, so before later steps print a hint or an
  // error.
  if (ownBar) ownBar->WaitToFinished();

  // The abort comes before the failure is looked at. If it fails, its error is returned in place
  // of the part's, since the upload may then still exist on the service.
  if (run.abort.load() == 1) {
    if (auto dropped = abortMultipartAndCheckpoint(engine, bucket, key, record.UploadId, path); !dropped)
      return Fail(dropped.error());
  }
  if (auto failed = run.failure.get()) return Fail(std::move(*failed));
  return {};
}

TransferError mismatchError(const std::string& path, const MismatchedPart& part) {
  // An empty local MD5 marks a part that could not be read from the file as planned, so it is told
  // as a changed source and not as a checksum mismatch.
  if (part.localMd5.empty()) return sourceFileChanged(path);
  return TransferError::Plain(fmt::format("Verify md5 failed after uploading part [{}] of file [{}], local md5 [{}] "
                                          "remote md5 [{}]",
                                          part.partNumber, path, part.localMd5, part.etag),
                              FailureKind::VerifyMd5);
}

// With -vmd5: the file's MD5 ("" when it could not be read, a warning), or
// the mismatch of a part that is not the file's bytes.
Result<std::string> checkPartsMd5(const Engine& engine, const LocalFile& file, const UploadFileCheckpoint& record,
                                  progress::SingleBarChan* bar) {
  // The empty text means "no MD5 to record", both here and when the file cannot be read below. The
  // upload is completed in either case; only a real mismatch returns an error.
  if (!engine.settings().verifyMd5) return "";
  // The waiting hint is shown only when no bar was passed in.
  auto checked = withHint(bar == nullptr, "Waiting to caculate the md5 value",
                          [&] { return checkPartsAgainstFile(file.path, record.UploadParts); });
  if (!checked) {
    engine.warn(fmt::format("Get local md5 failed after uploading file [{}] - {}", file.path, checked.error().message));
    return "";
  }
  if (checked->mismatch) return Fail(mismatchError(file.path, *checked->mismatch));
  return checked->md5;
}

// The service's word that the recorded parts can never make the object: a
// part it holds under another entity tag, or an upload it no longer knows.
bool refusesRecordedParts(const TransferError& e) {
  // An error without a cause gives an empty code and so never leads to a fresh start.
  const std::string code = e.cause ? serviceCode(*e.cause) : "";
  return code == "InvalidPart" || code == "NoSuchUpload";
}

Result<UploadOutcome> completeUpload(const Engine& engine, const std::string& bucket, const std::string& key,
                                     const LocalFile& file, const UploadFileCheckpoint& record,
                                     const std::string& path, progress::SingleBarChan* bar) {
  std::vector<PartEtag> parts(record.UploadParts.begin(), record.UploadParts.end());
  auto outcome = withHint(bar == nullptr, "Waiting for the uploaded key to be completed on server side",
                          [&] { return requestCompletion(engine, bucket, key, record.UploadId, parts); });
  // By now the object exists, so a checkpoint that cannot be removed is only a warning and the
  // upload still counts as done. After a refusal the file is left alone, and uploadBigFile decides
  // what becomes of it.
  if (outcome && !removeCheckpointFile(path))
    engine.doLog(Level::WARN,
                 fmt::format("Upload big file [{}] as key [{}] in the bucket [{}] successfully, but remove checkpoint "
                             "file [{}] failed",
                             file.path, key, bucket, path));
  return outcome;
}

}  // namespace

// Each round sends the parts, checks that the file is still the same, compares MD5s if asked, and
// completes the upload. Success returns from within the loop; a plan that cannot be used is
// dropped and tried once more.
Result<UploadOutcome> uploadBigFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                    const LocalFile& file, const ObjectAttributes& attributes,
                                    progress::SingleBarChan* bar, std::shared_ptr<ratelimit::RateLimiter> limiter) {
  // Refused before a multipart upload is started for it.
  if (auto regular = requireRegularFile(file.path); !regular) return Fail(regular.error());
  // An empty file has no bytes to split into parts, so it goes up in a single request. The limiter
  // can be moved here because the function returns with this call.
  if (file.size == 0) return uploadSmallFile(engine, bucket, key, file, attributes, bar, std::move(limiter));
  const std::string path = getCheckpointFile(engine.settings().checkpointDir, bucket, key, "", CheckpointKind::Upload);
  // Made once, outside the loop, so both rounds run under the same limiter.
  if (!limiter) limiter = createRateLimiter(engine.settings());
  UploadFileCheckpoint record;
  // A plan that cannot make the file's object starts afresh, once: with
  // -vmd5, parts that are not the file's bytes (sent by an earlier run from
  // another content); and recorded parts the service refuses to complete.
  for (int round = 0;; ++round) {
    if (auto sent = sendParts(engine, bucket, key, file, attributes, path, record, bar, limiter); !sent)
      return Fail(sent.error());
    // Whatever checkSourceChange says: parts read while the file changed
    // (rewritten, grown) are neither version of it.
    if (auto unchanged = checkSourceUnchanged(file, nullptr); !unchanged) {
      // Upload and checkpoint both go, because a rerun must not resume from parts that mix two
      // states of the file.
      if (auto dropped = abortMultipartAndCheckpoint(engine, bucket, key, record.UploadId, path); !dropped)
        return Fail(dropped.error());
      return Fail(unchanged.error());
    }
    TransferError unusable;
    std::string why = "the parts are not the file's bytes";
    // Runs before the completion on purpose: a mismatch found now stops the object from being made
    // out of wrong parts.
    if (auto md5 = checkPartsMd5(engine, file, record, bar); !md5) {
      unusable = md5.error();
    } else {
      auto outcome = completeUpload(engine, bucket, key, file, record, path, bar);
      if (outcome) {
        outcome->md5 = *md5;
        return outcome;
      }
      // Other refusals end the upload at once. afterRefusedCompletion decides by status whether
      // the upload and its checkpoint are kept for a rerun.
      if (!refusesRecordedParts(outcome.error()))
        return Fail(afterRefusedCompletion(engine, bucket, key, record.UploadId, path, outcome.error()));
      unusable = outcome.error();
      why = "the service cannot complete the parts";
    }
    // With the checkpoint gone, the next sendParts finds nothing to resume and makes a new plan.
    // This also comes before the final return, so a second failure leaves no upload behind.
    if (auto dropped = abortMultipartAndCheckpoint(engine, bucket, key, record.UploadId, path); !dropped)
      return Fail(dropped.error());
    // Round 0 may fall through to another try; in round 1 the same trouble is returned, so the
    // loop runs at most twice.
    if (round > 0) return Fail(unusable);
    engine.doLog(Level::WARN, fmt::format("{}; {}, upload the file [{}] again", unusable.message, why, file.path));
    // The bar counted the whole file; it counts it again.
    if (bar) bar->Send64(-file.size);
    // For a 100 MiB file the counter drops by 100 MiB and the second round adds it again, so the
    // total shows the file once. The bar above gets the same correction.
    engine.counters().FinishedStream -= file.size;
  }
}

}  // namespace orvex::storagetool::transfer
