// One range of a ranged download, fetched again until it holds exactly its
// bytes.
#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/download_files.h"
#include "storagetool/transfer/downloads.h"

namespace orvex::storagetool::transfer {

namespace {

struct PartAttempt {
  Result<> done;
  bool retry = false;
  int64_t read = 0;
};

PartAttempt fetchOnce(const Engine& engine, DownloadRun& run, const DownloadPart& part) {
  const DownloadFileCheckpoint& r = run.record;
  if (auto gate = engine.beforePart(part.PartNumber); !gate) return {Fail(TransferError::Of(gate.error())), true};
  const int64_t length = part.RangeEnd - part.RangeStart + 1;
  const bool whole = r.DownloadParts.size() == 1;
  vltclient::GetObjectInput in;
  in.Bucket = r.Bucket;
  in.Key = r.Key;
  in.VersionId = r.VersionId;
  // Every range is pinned to the object the plan was made for.
  in.IfMatch = r.ObjectInfo.ETag;
  if (!whole) in.Range = fmt::format("bytes={}-{}", part.RangeStart, part.RangeEnd);
  auto got = run.send ? run.send(in) : engine.client().GetObject(&in, engine.requestOptions());
  if (!got) {
    TransferError e = TransferError::Of(got.error());
    if (serviceStatus(e) == 412) return {Fail(sourceChanged(r.Bucket, r.Key, &run.abort)), false};
    if (isNeedAbort(e, engine.settings().abortHttpStatusForResumableTasks)) {
      int32_t expected = 0;
      run.abort.compare_exchange_strong(expected, 1);
      return {Fail(e), false};
    }
    return {Fail(e), true};
  }
  const std::string id = got->RequestId;
  if (!whole && got->StatusCode != 206)
    return {Fail(TransferError::Plain(fmt::format("Invalid status code to download a part, expected [206], actual [{}]",
                                                  got->StatusCode),
                                      FailureKind::Other, id)),
            false};
  if (!got->ETag.empty() && !assist::SameETag(got->ETag, r.ObjectInfo.ETag))
    return {Fail(sourceChanged(r.Bucket, r.Key, &run.abort).withRequestId(id)), false};
  auto file = OpenedFile::OpenTemporary(r.TempFileInfo.TempFileUrl);
  if (!file) return {Fail(std::move(file.error()).withRequestId(id)), false};
  CopyResult copied =
      copyBodyInto(engine.settings(), engine.counters(), *got->Body, *file, part.RangeStart, length, nullptr, run.bar,
                   run.limiter);
  got->Body->Close();
  auto closed = file->Close(engine.settings().fsyncForDownload);
  if (copied.error) return {Fail(std::move(*copied.error).withRequestId(id)), copied.retry, copied.read};
  if (!closed) return {Fail(std::move(closed.error()).withRequestId(id)), false, copied.read};
  if (copied.read != length)
    return {Fail(TransferError::Plain(fmt::format("The reply of part [{}] holds [{}] bytes, expected [{}]",
                                                  part.PartNumber, copied.read, length),
                                      FailureKind::VerifyLength, id)),
            true, copied.read};
  if (auto changed = run.send ? Result<>{} : checkSourceChangedForDownload(engine, r.Bucket, r.Key, r.VersionId, r.ObjectInfo.LastModified,
                                                   &run.abort);
      !changed)
    return {Fail(std::move(changed.error()).withRequestId(id)), false, copied.read};
  int32_t expected = 0;
  if (run.resultSet.compare_exchange_strong(expected, 1)) {
    run.metadata = got->Metadata;
    run.sse = got->SseHeader;
    run.requestId = id;
    run.status = got->StatusCode;
  }
  return {{}, false, copied.read};
}

}  // namespace

Result<> downloadPart(const Engine& engine, DownloadRun& run, const DownloadPart& part) {
  if (run.abort.load() == 1) return Fail(AbortError());
  const int attempts = engine.attempts();
  PartAttempt last{Fail(TransferError::Plain("no attempt"))};
  for (int i = 0; i < attempts; ++i) {
    last = fetchOnce(engine, run, part);
    if (last.done || !last.retry || i + 1 >= attempts || run.abort.load() == 1) break;
    if (last.read > 0) {
      if (run.bar) run.bar->Send64(-last.read);
      engine.counters().FinishedStream -= last.read;
      engine.counters().EffectiveStream -= last.read;
    }
    engine.doLog(Level::WARN,
                 fmt::format("Failed to download part and will try again, err:{}", last.done.error().message));
    engine.pauseBeforeRetry(i);
  }
  if (!last.done && last.done.error().cause) {
    const DownloadFileCheckpoint& r = run.record;
    doLogError(engine.sink(), *last.done.error().cause, Level::ERROR,
               fmt::format("Bucket [{}], Key [{}], VersionId [{}], PartNumber [{}]", r.Bucket, r.Key, r.VersionId,
                           part.PartNumber));
  }
  return std::move(last.done);
}

}  // namespace orvex::storagetool::transfer
