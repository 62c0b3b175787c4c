// Cross-region copies: read through the source region's client, written
// through the main one.
#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/progress/context.h"
#include "storagetool/progress/counting_readers.h"
#include "storagetool/ratelimit/rate_limit_reader.h"
#include "storagetool/transfer/copies.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/downloads.h"

namespace orvex::storagetool::transfer {

namespace {

// What one try reports to withRetries. An empty error means success, and the other two fields are
// then not looked at, so a successful try can simply return {}.
struct Attempt {
  std::optional<TransferError> error;
  bool retry = true;
  // Bytes this try already added to the bar and the stream counters. A try that fails before any
  // byte was streamed leaves it at 0, and nothing is taken back.
  int64_t read = 0;
};

// Sets the flag shared by the parts of one copy. The exchange succeeds only from 0, so a value
// that is already set is kept, whichever thread comes first. A null flag means there are no
// sibling parts to stop.
void raise(std::atomic<int32_t>* abort) {
  if (!abort) return;
  int32_t expected = 0;
  abort->compare_exchange_strong(expected, 1);
}

// A failed request: retried unless its status is in the abort list.
Attempt failedRequest(const Engine& engine, const vltclient::Error& error, std::atomic<int32_t>* abort, int64_t read) {
  TransferError e = TransferError::Of(error);
  bool fatal = isNeedAbort(e, engine.settings().abortHttpStatusForResumableTasks);
  // The flag goes up before the result is returned, so parallel parts can learn of a fatal status
  // without waiting for this one to unwind.
  if (fatal) raise(abort);
  return {e, !fatal, read};
}

// Reads `range` (empty: the whole object) of the pinned source.
Result<vltclient::GetObjectOutput> readSource(const Engine& engine, const CopySource& source, const std::string& range) {
  if (!engine.crrClient) return Fail(TransferError::Plain("No cross-region client"));
  vltclient::GetObjectInput in;
  in.Bucket = source.bucket;
  in.Key = source.key;
  in.VersionId = source.versionId;
  // Pins the read to the ETag seen when the source was listed. If the object has been replaced
  // since, the server answers 412, which the callers turn into a "source changed" error instead of
  // copying bytes of another object.
  in.IfMatch = source.meta.ETag;
  in.Range = range;
  auto got = engine.crrClient->GetObject(&in, engine.requestOptions());
  if (!got) return Fail(TransferError::Of(got.error()));
  return std::move(*got);
}

// What is uploaded of a download: its bytes through `counted`, held to
// `limiter` when there is one.
std::shared_ptr<vltclient::BodyReader> limited(std::shared_ptr<progress::SingleProgressReader> counted,
                                               const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
  // The limiter wraps the counting reader from outside, and the callers keep their own pointer to
  // `counted`. After the upload they can therefore still ask it for the byte count and the MD5,
  // limited or not.
  if (!limiter) return counted;
  return std::make_shared<ratelimit::RateLimitReader>(std::move(counted), limiter);
}

// Runs `attempt` until it succeeds, fails with retry off, or the tries are used up. With
// attempts() at 3, i runs over 0, 1 and 2, and an error at i = 2 is returned because 2 + 1 >= 3.
// The first try runs whatever attempts() returns.
template <class Fn>
Result<CopyOutcome> withRetries(const Engine& engine, progress::SingleBarChan* bar, const char* what, Fn&& attempt) {
  const int attempts = engine.attempts();
  for (int i = 0;; ++i) {
    // A new outcome for each try, so nothing a failed one wrote can reach the caller.
    CopyOutcome outcome;
    Attempt a = attempt(outcome);
    if (!a.error) return outcome;
    if (!a.retry || i + 1 >= attempts) return Fail(*a.error);
    // The next try streams from the first byte again, so the progress of the failed one has to go
    // first. If 400 bytes were read before the failure, the bar and both counters drop by 400;
    // without that the total would end 400 too high.
    if (a.read > 0) {
      if (bar) bar->Send64(-a.read);
      engine.counters().FinishedStream -= a.read;
      engine.counters().EffectiveStream -= a.read;
    }
    engine.doLog(Level::WARN, fmt::format("Failed to {} and will try again, err:{}", what, a.error->message));
    engine.pauseBeforeRetry(i);
  }
}

}  // namespace

// Streams the object from the source region straight into one PutObject, without a local file.
// Each try opens a new download, because a body that was partly read cannot be sent again. A
// folder copy passes its own bar and limiter so that all members share them; with null for either,
// the copy makes its own.
Result<CopyOutcome> copySmallObjectCrr(const Engine& engine, const CopySource& source, const std::string& bucket,
                                       const std::string& key, const ObjectAttributes& attributes,
                                       progress::SingleBarChan* bar,
                                       std::shared_ptr<ratelimit::RateLimiter> limiter) {
  if (!limiter) limiter = createRateLimiter(engine.settings());
  std::unique_ptr<progress::SingleBarChan> ownBar;
  // An empty object gets no bar of its own, so `bar` may still be null below. The raw pointer
  // stays valid because `ownBar` lives until the function returns, after the last try.
  if (!bar && source.meta.Size > 0) {
    ownBar = newObjectBar(engine, source.meta.Size);
    bar = ownBar.get();
    bar->Start();
  }
  auto result = withRetries(engine, bar, "copy object", [&](CopyOutcome& outcome) -> Attempt {
    auto got = readSource(engine, source, "");
    if (!got) {
      // Not retried: the pinned ETag stays the same on every try, so a replaced source would be
      // refused again.
      if (serviceStatus(got.error()) == 412) return {sourceChanged(source.bucket, source.key, nullptr), false};
      return {got.error(), !isNeedAbort(got.error(), engine.settings().abortHttpStatusForResumableTasks)};
    }
    // Compared before anything is written, so on a mismatch the destination keeps whatever it
    // held. The reply was already pinned to the ETag, and another try is not made.
    if (got->ContentLength != source.meta.Size)
      return {TransferError::Plain(fmt::format("Object size changed, expect [{}], actual [{}], get object request id [{}]",
                                               source.meta.Size, got->ContentLength, got->RequestId)),
              false};
    // The body is moved out of `got`, while `got` itself stays alive for its request id in the
    // later messages. The reader computes the MD5 as the bytes pass, which saves a second read of
    // the source.
    auto counted = std::make_shared<progress::SingleProgressReader>(std::shared_ptr<vltclient::BodyReader>(std::move(got->Body)),
                                                                    source.meta.Size, engine.settings().verifyMd5, bar,
                                                                    engine.counters());
    MergedAttributes merged = ensureObjectAttributes(source.meta, attributes, engine.settings().copyMetadata);
    vltclient::PutObjectInput in;
    applyAttributes(in, bucket, key, merged, attributes.acl);
    in.ContentLength = source.meta.Size;
    // An empty object is put without a body. ReadCount() then stays 0, which equals the expected
    // size in the check below.
    if (source.meta.Size > 0) in.Body = limited(counted, limiter);
    auto put = engine.client().PutObject(&in, engine.requestOptions());
    if (!put) return failedRequest(engine, put.error(), nullptr, counted->ReadCount());
    // The put was answered, but the stream may have held another number of bytes than announced.
    // This can be retried because the next put writes the same key again.
    if (counted->ReadCount() != source.meta.Size)
      return {TransferError::Plain(fmt::format("Object size changed, expect [{}], actual [{}], get object request id [{}]",
                                               source.meta.Size, counted->ReadCount(), got->RequestId),
                                   FailureKind::VerifyLength, put->RequestId),
              true, counted->ReadCount()};
    if (engine.settings().verifyMd5 && !assist::SameETag(put->ETag, counted->HexMd5())) {
      // Wrong bytes must not stay behind if no later attempt mends them.
      return {deleteMismatchedObject(engine, bucket, key,
                                     fmt::format("Verify md5 failed after copying key [{}] in the bucket [{}], source "
                                                 "md5 [{}] destination md5 [{}]",
                                                 source.key, source.bucket, counted->HexMd5(), put->ETag),
                                     "copied key", FailureKind::VerifyMd5, put->RequestId),
              true, counted->ReadCount()};
    }
    // The md5 stays empty unless it was verified, and checkLengthCrr relies on that: a non-empty
    // one lets it skip the length check.
    outcome = {put->RequestId, put->StatusCode, engine.settings().verifyMd5 ? counted->HexMd5() : ""};
    return {};
  });
  // Waited for on success and on failure alike, before the bar is destroyed. A bar passed in by
  // the caller is left alone, as other objects may still be advancing it.
  if (ownBar) ownBar->WaitToFinished();
  if (!result) return result;
  return checkLengthCrr(engine, source, bucket, key, std::move(*result));
}

// Compares the destination's size with the source's once the copy has been answered, and passes
// `outcome` through when there is nothing to object to. With verifyLength and verifyMd5 both on
// but an empty md5, as after a large copy whose source has no md5chksum, the length is still
// checked.
Result<CopyOutcome> checkLengthCrr(const Engine& engine, const CopySource& source, const std::string& bucket,
                                   const std::string& key, CopyOutcome outcome) {
  // An MD5 text is checked instead (by the caller, on the destination).
  if (!engine.settings().verifyLength || (engine.settings().verifyMd5 && !outcome.md5.empty())) return outcome;
  auto copied = statObject(engine, bucket, key, "");
  // The copy was answered, yet the destination is not there: it was lost.
  if (!copied && serviceStatus(copied.error()) == 404) {
    const std::string missing =
        fmt::format("Verify length failed after copying key [{}] in the bucket [{}], source length [{}], the copied "
                    "key [{}] in the bucket [{}] is missing",
                    source.key, source.bucket, source.meta.Size, key, bucket);
    engine.doLog(Level::ERROR, missing);
    return Fail(TransferError::Plain(missing, FailureKind::VerifyLength, outcome.requestId));
  }
  // Any other failed lookup says nothing about the copied bytes, so it ends in a warning and the
  // copy still counts as done.
  if (!copied) {
    engine.warn(fmt::format("Copy key [{}] in the bucket [{}] as key [{}] in the bucket [{}] successfully - but can "
                            "not verify length - {}",
                            source.key, source.bucket, key, bucket, copied.error().message));
    return outcome;
  }
  if (copied->Size == source.meta.Size) return outcome;
  const std::string mismatch =
      fmt::format("Verify length failed after copying key [{}] in the bucket [{}], source length [{}] destination "
                  "length [{}]",
                  source.key, source.bucket, source.meta.Size, copied->Size);
  // The object of the wrong length is removed so that it cannot be taken for a good copy. The
  // error carries the request id of the copy, not that of the lookup.
  return Fail(deleteMismatchedObject(engine, bucket, key, mismatch, "copied key", FailureKind::VerifyLength,
                                     outcome.requestId));
}

// Streams one part from the source region into UploadPart and returns its number and ETag, which
// completing the upload needs. `abort` is shared with the other parts: a replaced source or a
// fatal status sets it, while errors worth another try leave it alone.
Result<PartEtag> copyPartCrr(const Engine& engine, const std::string& uploadId, const CopySource& source,
                             const std::string& bucket, const std::string& key, int partNumber, int64_t rangeStart,
                             int64_t rangeEnd, bool wholeObject, progress::SingleBarChan* bar,
                             std::atomic<int32_t>& abort, const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
  // Both ends are inclusive, as in an HTTP Range header: 0 to 5242879 is 5242880 bytes.
  const int64_t length = rangeEnd - rangeStart + 1;
  std::string etag;
  auto done = withRetries(engine, bar, "copy part crr", [&](CopyOutcome&) -> Attempt {
    // Asked again on every try, so a part held back once may pass on the next one. A refusal does
    // not raise `abort`.
    if (auto gate = engine.beforePart(partNumber); !gate) return {TransferError::Of(gate.error()), true};
    const std::string range = wholeObject ? "" : fmt::format("bytes={}-{}", rangeStart, rangeEnd);
    auto got = readSource(engine, source, range);
    if (!got) {
      if (serviceStatus(got.error()) == 412) return {sourceChanged(source.bucket, source.key, &abort), false};
      bool fatal = isNeedAbort(got.error(), engine.settings().abortHttpStatusForResumableTasks);
      if (fatal) raise(&abort);
      return {got.error(), !fatal};
    }
    // A server that ignores the range answers 200 with the whole object:
    // that is a part only when the part is the whole object.
    const std::string& contentRange = vltclient::firstHeader(got->ResponseHeaders, "Content-Range").empty()
                                          ? vltclient::firstHeader(got->ResponseHeaders, "content-range")
                                          : vltclient::firstHeader(got->ResponseHeaders, "Content-Range");
    // A partial read must be a 206 whose Content-Range starts with the requested bounds. For bytes
    // 0-99 the text has to begin with "bytes 0-99/"; the slash keeps "bytes 0-999/" from matching.
    const bool rangeOk = wholeObject ? got->StatusCode == 200 || got->StatusCode == 206
                                     : got->StatusCode == 206 && contentRange.starts_with(
                                                                     fmt::format("bytes {}-{}/", rangeStart, rangeEnd));
    if (!rangeOk || got->ContentLength != length)
      return {TransferError::Plain(fmt::format("Invalid reply to read part [{}]: status [{}], range [{}], expected "
                                               "bytes {}-{}",
                                               partNumber, got->StatusCode, contentRange, rangeStart, rangeEnd),
                                   FailureKind::Other, got->RequestId),
              true};
    auto counted = std::make_shared<progress::SingleProgressReader>(
        std::shared_ptr<vltclient::BodyReader>(std::move(got->Body)), length, engine.settings().verifyMd5, bar,
        engine.counters());
    vltclient::UploadPartInput in;
    in.Bucket = bucket;
    in.Key = key;
    in.UploadId = uploadId;
    in.PartNumber = partNumber;
    in.PartSize = length;
    in.Body = limited(counted, limiter);
    auto sent = engine.client().UploadPart(&in, engine.requestOptions());
    if (!sent) return failedRequest(engine, sent.error(), &abort, counted->ReadCount());
    if (counted->ReadCount() != length)
      return {TransferError::Plain(fmt::format("The reply of part [{}] holds [{}] bytes, expected [{}]", partNumber,
                                               counted->ReadCount(), length),
                                   FailureKind::VerifyLength, sent->RequestId),
              true, counted->ReadCount()};
    // Unlike the small copy, nothing is deleted here: an uploaded part is not visible as an object
    // until the upload is completed, and sending the same part number again replaces it.
    if (engine.settings().verifyMd5 && !assist::SameETag(sent->ETag, counted->HexMd5()))
      return {TransferError::Plain(fmt::format("Verify md5 failed after copying part [{}] of key [{}] in the bucket "
                                               "[{}], source md5 [{}] destination md5 [{}]",
                                               partNumber, source.key, source.bucket, counted->HexMd5(), sent->ETag),
                                   FailureKind::VerifyMd5, sent->RequestId),
              true, counted->ReadCount()};
    // Handed out through the captured variable, since CopyOutcome is not used for parts. It is set
    // only after the length and MD5 checks, so a rejected part never supplies an ETag.
    etag = sent->ETag;
    return {};
  });
  if (!done) return Fail(done.error());
  return PartEtag{partNumber, etag};
}

}  // namespace orvex::storagetool::transfer
