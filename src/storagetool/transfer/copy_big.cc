// The resumable multipart copy of one object.
#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/assist/md5_sums.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/console_hint.h"
#include "storagetool/transfer/copies.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/multipart_plan.h"
#include "storagetool/transfer/part_plan.h"
#include "storagetool/transfer/part_pool.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {

namespace {

// What the parts of one copy share while they run. `mu` guards the updates of the record and its
// checkpoint file, `abort` and `failure` carry bad news from a part to copyInParts, and the rest
// is set before the first part starts.
struct CopyRun {
  // Refers to the record in copyInParts, so entity tags stored by the parts are there when the
  // upload is completed.
  CopyObjectCheckpoint& record;
  std::string checkpointPath;
  std::mutex mu;
  // Goes from 0 to 1 and never back. Parts look at it before they start, and copyInParts drops the
  // upload and the checkpoint when it is set.
  std::atomic<int32_t> abort{0};
  FirstFailure failure;
  progress::SingleBarChan* bar = nullptr;
  const CopySource* source = nullptr;
  bool crossRegion = false;
  bool countParts = false;  // the bar counts parts, not bytes
  std::shared_ptr<ratelimit::RateLimiter> limiter;  // cross-region reads
};

Result<> prepareCopyObjectCheckpoint(const Engine& engine, const CopySource& source, const std::string& bucket,
                                     const std::string& key, const ObjectAttributes& attributes,
                                     CopyObjectCheckpoint& record) {
  // The attributes go on the request that opens the upload; the requests copyPart sends carry
  // none.
  MergedAttributes merged = ensureObjectAttributes(source.meta, attributes, engine.settings().copyMetadata);
  vltclient::InitiateMultipartUploadInput in;
  applyAttributes(in, bucket, key, merged, attributes.acl);
  auto started = initiateMultipart(engine, in);
  if (!started) return Fail(started.error());
  // Clears what an earlier, rejected checkpoint may have left, above all its parts, as the new
  // ones are appended.
  record = {};
  record.SourceBucket = source.bucket;
  record.SourceKey = source.key;
  record.SourceVersionId = source.versionId;
  record.DestinationBucket = bucket;
  record.DestinationKey = key;
  record.UploadId = started->UploadId;
  // The identity every part is checked against. It comes from the metadata read before the copy,
  // not from a new request.
  record.ObjectInfo = objectInfoOf(source.meta);
  int64_t partSize = MultipartPartSize(source.meta.Size, engine.settings().partSize);
  // The upload is already open at this point, so it is aborted before giving up. The result of
  // that is ignored: the size is the error to report.
  if (partSize > kMaxPartSize) {
    (void)abortMultipartUpload(engine, bucket, key, record.UploadId);
    return Fail(TransferError::Plain(
        fmt::format("The source key [{}] in bucket [{}] is too large", source.key, source.bucket)));
  }
  int number = 1;
  for (const PartRange& range : SplitIntoParts(source.meta.Size, partSize)) {
    CopyPart part;
    part.PartNumber = number++;
    part.RangeStart = range.offset;
    // Inclusive end: offset 0 and length 10 give 0 to 9, and the next part starts at 10.
    part.RangeEnd = range.offset + range.length - 1;
    record.CopyParts.push_back(part);
  }
  return {};
}

// Copies one range, then makes sure the source is still the object the plan
// was made for, so no part of another version joins the destination.
Result<PartEtag> copyPart(const Engine& engine, CopyRun& run, const CopyPart& part) {
  // Parts not yet started end here once the copy is given up. The caller does not keep errors of
  // kind Aborted, so the failure that caused it is the one reported.
  if (run.abort.load() == 1) return Fail(AbortError());
  const CopyObjectCheckpoint& r = run.record;
  // Decides what one part's failure means for the rest. A status configured as fatal sets `abort`;
  // after another error the remaining parts go on, and a rerun can pick up the failed one.
  auto failed = [&](TransferError e) {
    if (isNeedAbort(e, engine.settings().abortHttpStatusForResumableTasks)) {
      int32_t expected = 0;
      run.abort.compare_exchange_strong(expected, 1);
    }
    if (e.cause)
      doLogError(
          engine.sink(), *e.cause, Level::ERROR,
          fmt::format("SrcBucket [{}], SrcKey [{}], DstBucket [{}], DstKey [{}], UploadId [{}], "
                      "PartNumber [{}]",
                      r.SourceBucket, r.SourceKey, r.DestinationBucket, r.DestinationKey, r.UploadId, part.PartNumber));
    return Fail(std::move(e));
  };
  if (auto gate = engine.beforePart(part.PartNumber); !gate) return failed(TransferError::Of(gate.error()));
  vltclient::CopyPartInput in;
  in.Bucket = r.DestinationBucket;
  in.Key = r.DestinationKey;
  in.UploadId = r.UploadId;
  in.PartNumber = part.PartNumber;
  in.CopySourceBucket = r.SourceBucket;
  in.CopySourceKey = r.SourceKey;
  in.CopySourceVersionId = r.SourceVersionId;
  // Both ends are inclusive, so 0 and 9 ask for bytes=0-9, ten bytes.
  in.CopySourceRange = fmt::format("bytes={}-{}", part.RangeStart, part.RangeEnd);
  auto copied = engine.client().CopyPart(&in, engine.requestOptions());
  if (!copied) return failed(TransferError::Of(copied.error()));
  // Looked up after the copy, not before: a source replaced while the part was being copied would
  // slip past an earlier look.
  auto now = statObject(engine, r.SourceBucket, r.SourceKey, r.SourceVersionId);
  // With the source gone no other part can succeed, so the whole copy is given up. The error
  // carries the request id of the copy that did go through.
  if (!now && serviceStatus(now.error()) == 404) {
    int32_t expected = 0;
    run.abort.compare_exchange_strong(expected, 1);
    return Fail(TransferError::Plain(
        fmt::format("Source object [{}] in the bucket [{}] doesnot exist", r.SourceKey, r.SourceBucket),
        FailureKind::SourceChanged, copied->RequestId));
  }
  // The source could not be checked, so the part is not recorded as done although its bytes were
  // copied. `abort` stays as it is, and a rerun copies the part again.
  if (!now) return Fail(std::move(now.error()).withRequestId(copied->RequestId));
  ObjectInfo seen = objectInfoOf(*now);
  // The time is compared too, because an object rewritten with the same bytes can keep its entity
  // tag.
  if (!assist::SameETag(seen.ETag, r.ObjectInfo.ETag) || seen.LastModified != r.ObjectInfo.LastModified)
    return Fail(sourceChanged(r.SourceBucket, r.SourceKey, &run.abort).withRequestId(copied->RequestId));
  return PartEtag{part.PartNumber, copied->ETag};
}

// Gives sendPendingParts two callbacks, one that only reports progress for a part already done and
// one that copies a part, records it and keeps its error.
void copyBigObjectConcurrent(const Engine& engine, CopyRun& run, progress::SingleBarChan* ownBar) {
  auto keepError = [&run](TransferError e) { run.failure.keep(std::move(e)); };
  auto lengthOf = [](const CopyPart& part) { return part.RangeEnd - part.RangeStart + 1; };
  sendPendingParts(
      engine, run, run.record.CopyParts, ownBar,
      [&engine, &run, &lengthOf](const CopyPart& part) {
        const int64_t length = lengthOf(part);
        if (run.bar) run.bar->Send64(run.countParts ? 1 : length);
        // Not added to EffectiveStream, since this run did not move these bytes.
        if (!run.countParts) engine.counters().FinishedStream += length;
      },
      [&engine, &run, &lengthOf, &keepError](const CopyPart& part) {
        const int64_t length = lengthOf(part);
        const CopyObjectCheckpoint& r = run.record;
        // The flag is tested here for cross-region parts; copyPart makes the same test itself.
        auto copied = run.crossRegion && run.abort.load() == 1 ? Result<PartEtag>(Fail(AbortError()))
                      : run.crossRegion ? copyPartCrr(engine, r.UploadId, *run.source, r.DestinationBucket,
                                                      r.DestinationKey, part.PartNumber, part.RangeStart, part.RangeEnd,
                                                      r.CopyParts.size() == 1, run.bar, run.abort, run.limiter)
                                        : copyPart(engine, run, part);
        if (copied) {
          // Parts can finish at the same time, and completePart works on the shared record and its
          // one checkpoint file. If the part cannot be recorded, that counts as a failure of the
          // copy.
          std::lock_guard lock(run.mu);
          if (auto done = completePart(run.record, run.record.CopyParts, part.PartNumber, copied->ETag,
                                       run.checkpointPath);
              !done)
            keepError(done.error());
        } else if (copied.error().kind != FailureKind::Aborted) {
          keepError(copied.error());
        }
        // Reached by failed parts as well, so the bar still receives their share. Nothing is sent
        // for cross-region parts, because copyPartCrr is given the bar itself.
        if (run.countParts) {
          if (run.bar) run.bar->Send64(1);
        } else if (!run.crossRegion) {
          if (run.bar) run.bar->Send64(length);
          engine.counters().EffectiveStream += length;
          engine.counters().FinishedStream += length;
        }
      });
}

}  // namespace

namespace {

// Resumes or makes the plan, copies the pending parts, then completes the upload and removes the
// checkpoint. The order matters: the checkpoint has to last until completion has succeeded, or a
// failed completion could not be retried from it.
Result<CopyOutcome> copyInParts(const Engine& engine, const CopySource& source, const std::string& bucket,
                                const std::string& key, const ObjectAttributes& attributes,
                                progress::SingleBarChan* bar, bool crossRegion, bool countParts,
                                std::shared_ptr<ratelimit::RateLimiter> limiter = nullptr) {
  const std::string path =
      getCheckpointFile(engine.settings().checkpointDir, bucket, key, source.versionId, CheckpointKind::Copy);
  CopyObjectCheckpoint record;
  auto planned = startOrResumePlan(
      engine, path, fmt::format("Checkpoint file for copying [{}]-[{}] is a folder", bucket, key), bucket, key, record,
      [&](const CopyObjectCheckpoint& r) {
        // The path is built from the destination and the source's version, not the source's name.
        // Another source copied to the same key can meet this checkpoint, and the comparison here
        // refuses it.
        return r.isValid(source.bucket, source.key, source.versionId, bucket, key, objectInfoOf(source.meta));
      },
      [&](CopyObjectCheckpoint& r) { return prepareCopyObjectCheckpoint(engine, source, bucket, key, attributes, r); });
  if (!planned) return Fail(planned.error());
  CopyRun run{record, path};
  run.source = &source;
  run.crossRegion = crossRegion;
  // Steps are counted only on a bar the caller gave; without one, progress is kept in bytes.
  run.countParts = countParts && bar;
  // One limiter for every part of the object, unless the folder gave one.
  if (crossRegion) run.limiter = limiter ? std::move(limiter) : createRateLimiter(engine.settings());
  const auto ownBar = ownBarUnlessGiven(engine, source.meta.Size, bar);
  run.bar = bar;
  copyBigObjectConcurrent(engine, run, ownBar.get());
  if (ownBar) ownBar->WaitToFinished();
  // Giving up drops upload and checkpoint together, so a rerun starts from a new plan.
  if (run.abort.load() == 1) {
    if (auto dropped = abortMultipartAndCheckpoint(engine, bucket, key, record.UploadId, path); !dropped)
      return Fail(dropped.error());
  }
  // Without `abort` the checkpoint is still there, and a rerun copies just the parts not marked
  // done.
  if (auto failed = run.failure.get()) return Fail(std::move(*failed));
  // Copies the PartEtag base of each part, number and entity tag, in ascending order of number.
  std::vector<PartEtag> parts(record.CopyParts.begin(), record.CopyParts.end());
  auto done = withHint(ownBar != nullptr,
                       crossRegion ? "Waiting for the copied object to be completed on server side"
                                   : "Waiting for the copied key to be completed on server side",
                       [&] { return completeMultipart(engine, bucket, key, record.UploadId, parts, path); });
  if (!done) return Fail(done.error());
  // The object is already complete, so a leftover checkpoint is worth a warning, not a failure.
  if (!removeCheckpointFile(path))
    engine.doLog(Level::WARN,
                 fmt::format("Copy key [{}] in the bucket [{}] to key [{}] in the bucket [{}] successfully, but "
                             "remove checkpoint file [{}] failed",
                             source.key, source.bucket, key, bucket, path));
  return CopyOutcome{done->requestId, done->status};
}

}  // namespace

Result<CopyOutcome> copyBigObject(const Engine& engine, const CopySource& source, const std::string& bucket,
                                  const std::string& key, const ObjectAttributes& attributes,
                                  progress::SingleBarChan* bar, bool countParts) {
  // An empty object has no range to copy, and isValid refuses a plan of size 0.
  if (source.meta.Size == 0) return copySmallObject(engine, source, bucket, key, attributes);
  return copyInParts(engine, source, bucket, key, attributes, bar, false, countParts);
}

Result<CopyOutcome> copyBigObjectCrr(const Engine& engine, const CopySource& source, const std::string& bucket,
                                     const std::string& key, const ObjectAttributes& attributes,
                                     progress::SingleBarChan* bar, std::shared_ptr<ratelimit::RateLimiter> limiter) {
  // Checked first, so no upload is opened that could not be filled.
  if (!engine.crrClient) return Fail(TransferError::Plain("No cross-region client"));
  if (source.meta.Size == 0) return copySmallObjectCrr(engine, source, bucket, key, attributes, bar, limiter);
  auto copied = copyInParts(engine, source, bucket, key, attributes, bar, true, false, std::move(limiter));
  if (!copied) return copied;
  // Has to come before checkLengthCrr, which leaves out the length check when the outcome has an
  // MD5 text.
  if (engine.settings().verifyMd5) {
    // The reads were pinned to the entity tag the metadata was read with.
    auto sum = source.meta.Metadata.find("md5chksum");
    // Stored on the copy in this tool's hexadecimal spelling.
    if (sum != source.meta.Metadata.end()) copied->md5 = assist::NormalMd5Sum(sum->second);
    if (copied->md5.empty())
      engine.warn(fmt::format("Cannot get the valid md5 value of key [{}] in bucket [{}] to check", source.key,
                              source.bucket));
  }
  return checkLengthCrr(engine, source, bucket, key, std::move(*copied));
}

}  // namespace orvex::storagetool::transfer
