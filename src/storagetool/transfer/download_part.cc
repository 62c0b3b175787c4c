// One range of a ranged download, fetched again until it holds exactly its
// bytes.
#include <algorithm>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/download_files.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/part_file_writer.h"
#include "storagetool/ratelimit/rate_limit_reader.h"

namespace orvex::storagetool::transfer {

namespace {

// Copies the body into the temporary file from `offset` on, each piece
// handed from the reply's buffer to the writer where no limiter charges for
// it, feeding the bar and the run's `counters`. A body longer than `limit`
// bytes fails (retry allowed) without writing past the limit; read failures
// may be retried, write failures not. Every byte counted read is in the file
// when this returns without error.
CopyResult copyBodyToWriter(const TransferSettings& settings, progress::Context& counters, vltclient::BodyReader& body,
                            PartFileWriter& writer, int64_t offset, int64_t limit, progress::SingleBarChan* bar,
                            const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
  const size_t size = writeBufferSize(settings);
  auto stream = writer.open(offset, size);
  CopyResult result;
  auto take = [&](std::string_view piece) {
    if (result.read + int64_t(piece.size()) > limit) {
      result.retry = true;
      result.error = TransferError::Plain(fmt::format("The reply holds more than the [{}] bytes asked for", limit));
      return false;
    }
    result.read += int64_t(piece.size());
    counters.FinishedStream += int64_t(piece.size());
    counters.EffectiveStream += int64_t(piece.size());
    if (bar) bar->Send64(int64_t(piece.size()));
    if (auto w = stream->take(piece); !w) {
      result.error = w.error();
      return false;
    }
    return true;
  };
  auto charged = [&]() -> vltclient::Result<void> {
    // Paid for read by read, so never more than a body and one byte.
    const size_t room = size_t(std::min<int64_t>(int64_t(size), std::max<int64_t>(limit, 0) + 1));
    std::unique_ptr<char[]> buf(new char[room]);
    for (;;) {
      auto n = ratelimit::ReadCharged(body, *limiter, buf.get(), room);
      if (!n) return vltclient::Fail(n.error());
      if (*n == 0 || !take(std::string_view(buf.get(), *n))) return {};
    }
  };
  auto read = limiter ? charged() : body.ReadPieces(take);
  if (result.error) return result;
  if (!read) {
    // A reply refused for its size (a bomb) would only come again.
    result.retry = read.error().Fault() != vltclient::TransportFault::TooLarge;
    result.error = TransferError::Of(read.error());
    return result;
  }
  if (auto w = stream->finish(); !w) result.error = w.error();
  return result;
}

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
  CopyResult copied = copyBodyToWriter(engine.settings(), engine.counters(), *got->Body, *run.writer, part.RangeStart,
                                       length, run.bar, run.limiter);
  got->Body->Close();
  if (!copied.error && engine.settings().fsyncForDownload) {
    if (auto synced = syncFile(*run.file); !synced) copied.error = synced.error();
  }
  if (copied.error) return {Fail(std::move(*copied.error).withRequestId(id)), copied.retry, copied.read};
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
