// The resumable ranged download of one object.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include <fmt/format.h>

#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/times.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/console_hint.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/download_files.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/part_file_writer.h"
#include "storagetool/transfer/part_plan.h"
#include "storagetool/transfer/part_pool.h"
#include "util/hex.h"

namespace orvex::storagetool::transfer {

namespace {

// The resume step: whether a new plan is needed. A stale record's
// temporary file goes with it when it is one the tool names for this
// target; a record naming any other file is not resumed and the file is
// left alone.
Result<bool> getDownloadCheckpoint(const Engine& engine, const std::string& bucket, const std::string& key,
                                   const std::string& versionId, const std::string& target, const ObjectInfo& object,
                                   const std::string& path, DownloadFileCheckpoint& record) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return true;
  if (S_ISDIR(st.st_mode))
    return Fail(TransferError::Plain(bucket.empty()  // a signed URL's download
                                         ? fmt::format("Checkpoint file for downloading [{}] is a folder", key)
                                         : fmt::format("Checkpoint file for downloading [{}]-[{}] is a folder", bucket,
                                                       key)));
  const bool loaded = bool(loadCheckpoint(path, record));
  const bool ours = isTemporaryPathFor(record.TempFileInfo.TempFileUrl, target, engine.settings().tempFileDir);
  if (loaded && ours && record.isValid(bucket, key, versionId, target, object) &&
      isReusableTemporaryPath(record.TempFileInfo.TempFileUrl))
    return false;
  // Another user's file put in its place is not ours to remove.
  if (ours && isOwnFile(record.TempFileInfo.TempFileUrl)) removeQuietly(engine.sink(), record.TempFileInfo.TempFileUrl);
  record = {};
  if (auto gone = removeCheckpointFile(path); !gone) return Fail(TransferError::Of(gone.error()));
  return true;
}

// Gives the temporary file its full size. Its blocks are allocated at once
// where the filesystem only reserves them: the parts then write into place
// instead of each write allocating. Not in memory (tmpfs): there the
// allocation is every page taken and cleared, one long call before the
// first byte that the writes do anyway as they go. Elsewhere (or when the
// allocation fails, e.g. for space a sparse file would not need) the file
// is only extended, as it always was.
bool sizeFile(int fd, int64_t size) {
  struct statfs fs{};
  const bool inMemory = ::fstatfs(fd, &fs) == 0 && fs.f_type == TMPFS_MAGIC;
  int r = -1;
  if (!inMemory) {
    do r = ::fallocate(fd, 0, 0, off_t(size));
    while (r != 0 && errno == EINTR);
  }
  return r == 0 || ::ftruncate(fd, off_t(size)) == 0;
}

Result<> prepareDownloadFileCheckpoint(const Engine& engine, const std::string& bucket, const std::string& key,
                                       const std::string& versionId, const std::string& target,
                                       const ObjectInfo& object, DownloadFileCheckpoint& record) {
  std::string temporary = temporaryPathFor(target, engine.settings().tempFileDir);
  struct stat st{};
  if (::stat(temporary.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return Fail(TransferError::Plain(fmt::format("tempFileUrl [{}] is a folder", temporary)));
  {
    auto made = OpenedFile::Create(temporary);
    if (!made) return Fail(made.error());
    if (!sizeFile(made->fd(), object.Size)) {
      int err = errno;
      (void)made->Close(engine.settings().fsyncForDownload);
      removeQuietly(engine.sink(), temporary);
      return Fail(TransferError::Of(assist::SystemError("truncate", temporary, err)));
    }
    if (auto closed = made->Close(engine.settings().fsyncForDownload); !closed) return Fail(closed.error());
  }
  // A share download has no bucket of its own to name.
  engine.doLog(Level::DEBUG,
               bucket.empty()
                   ? fmt::format("Create a temp file [{}] to download key [{}] successfully", temporary, key)
                   : fmt::format("Create a temp file [{}] to download key [{}] in the bucket [{}] successfully",
                                 temporary, key, bucket));
  record = {};
  record.Bucket = bucket;
  record.Key = key;
  record.VersionId = versionId;
  record.FileUrl = target;
  record.ObjectInfo = object;
  record.TempFileInfo = {temporary, object.Size};
  int number = 1;
  for (const PartRange& range : SplitIntoParts(object.Size, RangedDownloadPartSize(object.Size, engine.settings().partSize)))
    record.DownloadParts.push_back({number++, range.offset, range.offset + range.length - 1, false});
  return {};
}

void downloadBigFileConcurrent(const Engine& engine, DownloadRun& run, progress::SingleBarChan* ownBar) {
  auto keepError = [&run](TransferError e) { run.failure.keep(std::move(e)); };
  // The parts share one descriptor of the temporary file and its writer.
  const auto& parts = run.record.DownloadParts;
  std::optional<OpenedFile> file;
  std::unique_ptr<PartFileWriter> writer;
  if (std::any_of(parts.begin(), parts.end(), [](const DownloadPart& p) { return !p.IsCompleted; })) {
    auto opened = OpenedFile::OpenTemporary(run.record.TempFileInfo.TempFileUrl);
    auto started = opened ? PartFileWriter::Start(opened->fd(), opened->path())
                          : Result<std::unique_ptr<PartFileWriter>>(Fail(opened.error()));
    if (!started) {
      keepError(std::move(started.error()));
      if (ownBar) ownBar->Start();
      return;
    }
    file.emplace(std::move(*opened));
    writer = std::move(*started);
    run.file = &*file;
    run.writer = writer.get();
  }
  sendPendingParts(
      engine, run, run.record.DownloadParts, ownBar,
      [&engine, &run](const DownloadPart& part) {
        const int64_t length = part.RangeEnd - part.RangeStart + 1;
        if (run.bar) run.bar->Send64(length);
        engine.counters().FinishedStream += length;
      },
      [&engine, &run, &keepError](const DownloadPart& part) {
        auto fetched = downloadPart(engine, run, part);
        if (!fetched) {
          if (fetched.error().kind != FailureKind::Aborted) keepError(fetched.error());
          return;
        }
        std::lock_guard lock(run.mu);
        if (auto done = completePart(run.record, run.record.DownloadParts, part.PartNumber, "", run.checkpointPath);
            !done)
          keepError(done.error());
      });
  writer.reset();
  if (file)
    if (auto closed = file->Close(false); !closed) keepError(std::move(closed.error()));
}

// The MD5 of the whole temporary file.
Result<std::string> md5Of(const std::string& path) {
  auto sum = assist::Md5File(path);
  if (!sum) return Fail(TransferError::Of(sum.error()));
  return util::HexEncode(*sum);
}

}  // namespace

Result<DownloadOutcome> downloadBigFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                        const std::string& versionId, const std::string& target,
                                        const assist::MetaContext& meta, progress::SingleBarChan* bar,
                                        std::shared_ptr<ratelimit::RateLimiter> limiter, const GetSender& send,
                                        const std::string& checkpointId) {
  // A device cannot take ranges out of order, nor be renamed onto.
  if (meta.Size == 0 || isDeviceTarget(target))
    return downloadSmallFile(engine, bucket, key, versionId, target, meta, bar, std::move(limiter), send);
  const ObjectInfo object = objectInfoOf(meta);
  const bool showHint = bar == nullptr;
  const std::string path =
      getCheckpointFile(engine.settings().checkpointDir, checkpointId.empty() ? bucket : checkpointId, key, versionId,
                        CheckpointKind::Download);
  DownloadFileCheckpoint record;
  auto startAfresh = getDownloadCheckpoint(engine, bucket, key, versionId, target, object, path, record);
  if (!startAfresh) return Fail(startAfresh.error());
  if (*startAfresh) {
    auto prepared = withHint(showHint, fmt::format("Waiting to prepare the temp file [{}]", object.Size), [&] {
      return prepareDownloadFileCheckpoint(engine, bucket, key, versionId, target, object, record);
    });
    if (prepared) prepared = [&]() -> Result<> {
      if (auto written = recordCheckpointFile(path, record); !written) return Fail(TransferError::Of(written.error()));
      return {};
    }();
    if (!prepared) {
      if (!record.TempFileInfo.TempFileUrl.empty()) removeQuietly(engine.sink(), record.TempFileInfo.TempFileUrl);
      return Fail(prepared.error());
    }
  }

  DownloadRun run{record, path};
  const auto ownBar = ownBarUnlessGiven(engine, object.Size, bar);
  run.bar = bar;
  run.send = send;
  run.limiter = limiter ? std::move(limiter) : createRateLimiter(engine.settings());
  downloadBigFileConcurrent(engine, run, ownBar.get());
  if (ownBar) ownBar->WaitToFinished();

  const std::string temporary = record.TempFileInfo.TempFileUrl;
  auto dropPlan = [&]() -> Result<> {
    removeQuietly(engine.sink(), temporary);
    if (auto gone = removeCheckpointFile(path); !gone) return Fail(TransferError::Of(gone.error()));
    return {};
  };
  if (run.abort.load() == 1) {
    if (auto dropped = dropPlan(); !dropped) return Fail(dropped.error());
  }
  if (auto failed = run.failure.get()) return Fail(std::move(*failed).withRequestId(run.requestId));

  // Verified before the target is touched: a mismatch leaves it whole. Every
  // range was pinned to the recorded tag; with no range fetched in this run
  // nothing tells whether that tag is a digest.
  const std::string pinned = run.resultSet.load() == 1 ? record.ObjectInfo.ETag : "";
  std::string expected = expectedMd5(engine, bucket, key, run.metadata, pinned, run.sse);
  std::string local;
  if (!expected.empty()) {
    auto sum = withHint(showHint, "Waiting to caculate the md5 value", [&] { return md5Of(temporary); });
    if (!sum) return Fail(sum.error());
    local = *sum;
  }
  if (auto verified = verifyDownloaded(engine, bucket, key, temporary, target, expected, local, object.Size);
      !verified) {
    (void)dropPlan();
    return Fail(std::move(verified.error()).withRequestId(run.requestId));
  }
  if (showHint) engine.line("Waiting to rename temporary file...");
  const auto moveStart = std::chrono::steady_clock::now();
  if (auto placed = placeOntoTarget(engine.settings(), engine.sink(), temporary, target); !placed)
    return Fail(placed.error());
  engine.doLog(
      Level::DEBUG,
      fmt::format(
          "Rename temporary file [{}] to [{}] successfully, cost [{}]", temporary, target,
          assist::MillisSince(moveStart)));
  // A share download has no bucket of its own to name.
  if (!removeCheckpointFile(path))
    engine.doLog(Level::WARN,
                 bucket.empty()
                     ? fmt::format("Download big file [{}] from key [{}] successfully, but remove checkpoint file "
                                   "[{}] failed",
                                   target, key, path)
                     : fmt::format("Download big file [{}] from key [{}] in the bucket [{}] successfully, but remove "
                                   "checkpoint file [{}] failed",
                                   target, key, bucket, path));
  return DownloadOutcome{run.requestId, run.status, expected};
}

}  // namespace orvex::storagetool::transfer
