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

Result<> abortMultipartUpload(const Engine& engine, const std::string& bucket, const std::string& key,
                              const std::string& uploadId) {
  vltclient::AbortMultipartUploadInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.UploadId = uploadId;
  auto done = engine.client().AbortMultipartUpload(&in, engine.requestOptions());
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

Result<UploadOutcome> completeMultipart(const Engine& engine, const std::string& bucket, const std::string& key,
                                        const std::string& uploadId, const std::vector<PartEtag>& parts,
                                        const std::string& checkpointPath) {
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
  if (!done) {
    TransferError e = TransferError::Of(done.error());
    if (isNeedAbort(e, engine.settings().abortHttpStatusForResumableTasks)) {
      if (auto dropped = abortMultipartAndCheckpoint(engine, bucket, key, uploadId, checkpointPath); !dropped)
        return Fail(dropped.error());
    }
    return Fail(e);
  }
  engine.doLog(Level::DEBUG,
               fmt::format("Complete multipart upload [{}] in the bucket [{}] successfully, request id [{}]", key,
                           bucket, done->RequestId));
  return UploadOutcome{done->RequestId, done->StatusCode, ""};
}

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
  record = {};
  record.Bucket = bucket;
  record.Key = key;
  record.FileUrl = file.path;
  record.UploadId = started->UploadId;
  record.FileInfo = {file.modifiedSecond, file.size};
  int64_t partSize = MultipartPartSize(file.size, engine.settings().partSize);
  if (partSize > kMaxPartSize) {
    // The upload must not be left behind on the service for nothing.
    (void)abortMultipartUpload(engine, bucket, key, record.UploadId);
    return Fail(TransferError::Plain(fmt::format("The source file [{}] is too large", file.path)));
  }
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

void uploadBigFileConcurrent(const Engine& engine, UploadRun& run, progress::SingleBarChan* ownBar) {
  sendPendingParts(
      engine, run, run.record.UploadParts, ownBar,
      [&run](const UploadPart& part) {
        if (run.bar) run.bar->Send64(part.PartSize);
        progress::Counters().FinishedStream += part.PartSize;
      },
      [&engine, &run](const UploadPart& part) {
        Result<> handled = handleUploadPartResult(run, uploadPart(engine, run, part));
        if (!handled) run.failure.keep(handled.error());
      });
}

// The plan's parts sent, or the error that ends the upload. A fatal part
// status or a changed source aborts the multipart upload and drops its
// checkpoint; any other failure keeps both for a rerun.
Result<> sendParts(const Engine& engine, const std::string& bucket, const std::string& key, const LocalFile& file,
                   const ObjectAttributes& attributes, const std::string& path, UploadFileCheckpoint& record,
                   progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
  auto planned = startOrResumePlan(
      engine, path, fmt::format("Checkpoint file for uploading [{}]-[{}] is a folder", bucket, key), bucket, key, record,
      [&](const UploadFileCheckpoint& r) { return r.isValid(bucket, key, file.path, {file.modifiedSecond, file.size}); },
      [&](UploadFileCheckpoint& r) { return prepareUploadFileCheckpoint(engine, bucket, key, file, attributes, r); });
  if (!planned) return Fail(planned.error());

  UploadRun run{record, path};
  const auto ownBar = ownBarUnlessGiven(engine.settings(), file.size, bar);
  run.bar = bar;
  run.limiter = limiter;
  uploadBigFileConcurrent(engine, run, ownBar.get());
  if (ownBar) ownBar->WaitToFinished();

  if (run.abort.load() == 1) {
    if (auto dropped = abortMultipartAndCheckpoint(engine, bucket, key, record.UploadId, path); !dropped)
      return Fail(dropped.error());
  }
  if (auto failed = run.failure.get()) return Fail(std::move(*failed));
  return {};
}

TransferError mismatchError(const std::string& path, const MismatchedPart& part) {
  if (part.localMd5.empty())
    return TransferError::Plain(fmt::format("Source file [{}] changed", path), FailureKind::SourceChanged);
  return TransferError::Plain(fmt::format("Verify md5 failed after uploading part [{}] of file [{}], local md5 [{}] "
                                          "remote md5 [{}]",
                                          part.partNumber, path, part.localMd5, part.etag),
                              FailureKind::VerifyMd5);
}

}  // namespace

Result<UploadOutcome> uploadBigFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                    const LocalFile& file, const ObjectAttributes& attributes,
                                    progress::SingleBarChan* bar, std::shared_ptr<ratelimit::RateLimiter> limiter) {
  // Refused before a multipart upload is started for it.
  if (auto regular = requireRegularFile(file.path); !regular) return Fail(regular.error());
  if (file.size == 0) return uploadSmallFile(engine, bucket, key, file, attributes, bar, std::move(limiter));
  const std::string path = getCheckpointFile(engine.settings().checkpointDir, bucket, key, "", CheckpointKind::Upload);
  if (!limiter) limiter = createRateLimiter(engine.settings());
  UploadFileCheckpoint record;
  std::string md5;
  // With -vmd5 the parts are checked against the file's bytes before the
  // object is made of them; a mismatch (parts of an earlier run read from
  // another content) starts the upload afresh, once.
  for (int round = 0;; ++round) {
    if (auto sent = sendParts(engine, bucket, key, file, attributes, path, record, bar, limiter); !sent)
      return Fail(sent.error());
    if (!engine.settings().verifyMd5) break;
    auto checked = withHint(bar == nullptr, "Waiting to caculate the md5 value",
                            [&] { return checkPartsAgainstFile(file.path, record.UploadParts); });
    if (!checked) {
      engine.warn(fmt::format("Get local md5 failed after uploading file [{}] - {}", file.path,
                              checked.error().message));
      break;
    }
    if (!checked->mismatch) {
      md5 = checked->md5;
      break;
    }
    const TransferError mismatch = mismatchError(file.path, *checked->mismatch);
    if (auto dropped = abortMultipartAndCheckpoint(engine, bucket, key, record.UploadId, path); !dropped)
      return Fail(dropped.error());
    if (round > 0) return Fail(mismatch);
    engine.doLog(Level::WARN, fmt::format("{}; the parts are not the file's bytes, upload the file [{}] again",
                                          mismatch.message, file.path));
    // The bar counted the whole file; it counts it again.
    if (bar) bar->Send64(-file.size);
    progress::Counters().FinishedStream -= file.size;
  }
  std::vector<PartEtag> parts(record.UploadParts.begin(), record.UploadParts.end());
  auto outcome = withHint(bar == nullptr, "Waiting for the uploaded key to be completed on server side",
                          [&] { return completeMultipart(engine, bucket, key, record.UploadId, parts, path); });
  if (!outcome) return outcome;
  if (!removeCheckpointFile(path))
    engine.doLog(Level::WARN,
                 fmt::format("Upload big file [{}] as key [{}] in the bucket [{}] successfully, but remove checkpoint "
                             "file [{}] failed",
                             file.path, key, bucket, path));
  outcome->md5 = md5;
  return outcome;
}

}  // namespace orvex::storagetool::transfer
