// The single-request download with retries.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "storagetool/progress/context.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/download_files.h"
#include "storagetool/transfer/download_temporary.h"
#include "storagetool/transfer/downloads.h"
#include "util/hex.h"

namespace orvex::storagetool::transfer {

Result<assist::MetaContext> statObject(const Engine& engine, const std::string& bucket, const std::string& key,
                                       const std::string& versionId) {
  vltclient::GetObjectMetadataInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.VersionId = versionId;
  auto out = engine.client().GetObjectMetadata(&in, engine.requestOptions());
  if (!out) return Fail(TransferError::Of(out.error()));
  return assist::metaContextOf(*out);
}

ObjectInfo objectInfoOf(const assist::MetaContext& meta) {
  int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(meta.LastModified.time_since_epoch()).count();
  return {seconds, meta.Size, meta.ETag};
}

std::string resolveDownloadTarget(const std::string& target, const std::string& key) {
  struct stat st{};
  if (::stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return target;
  size_t slash = key.rfind('/');
  return target + "/" + (slash == std::string::npos ? key : key.substr(slash + 1));
}

namespace {

struct Attempt {
  Result<DownloadOutcome> outcome;
  bool retry = false;
  int64_t read = 0;
};

// One GET into the target's temporary file (or the device), verified before it
// is renamed onto the target.
Attempt downloadOnce(const Engine& engine, const std::string& bucket, const std::string& key,
                     const std::string& versionId, const std::string& target, const assist::MetaContext& meta,
                     progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter,
                     const GetSender& send) {
  vltclient::GetObjectInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.VersionId = versionId;
  // The file with no name yet, or else what the target is: made and looked
  // at while the request is on its way, since that leaves nothing behind
  // when the request fails. Held until the file is on the target or removed;
  // an unnamed one goes with its descriptor. The unnamed file looks at the
  // target only when placed (a device there is written then), which spares
  // a new file, the most common, a look at a name that is not there.
  struct Prepared {
    std::optional<bool> targetIsDevice;
    std::optional<UnnamedTemporary> unnamed;
  } prepared;
  auto& [targetIsDevice, unnamed] = prepared;
  // One capture: the callback fits in the std::function without an allocation.
  const struct {
    const Engine& engine;
    const std::string& target;
    Prepared& prepared;
  } preparing{engine, target, prepared};
  auto prepare = [&preparing] {
    auto& [targetIsDevice, unnamed] = preparing.prepared;
    if (targetIsDevice) return;
    if (auto made = UnnamedTemporary::create(preparing.target, preparing.engine.settings().tempFileDir)) {
      unnamed.emplace(std::move(*made));
    }
    targetIsDevice = !unnamed && isDeviceTarget(preparing.target);
  };
  auto options = engine.requestOptions();
  options.push_back(vltclient::WhileAwaitingReply(prepare));
  auto got = send ? send(in) : engine.client().GetObject(&in, options);
  if (!got) {
    TransferError e = TransferError::Of(got.error());
    return {Fail(e), !isNeedAbort(e, engine.settings().abortHttpStatusForResumableTasks), 0};
  }
  const std::string& id = got->RequestId;
  prepare();
  const bool device = *targetIsDevice;
  // The object is there: its folder may be made now, as a named temporary
  // file's would be (the first file of a folder, mostly).
  if (!device && !unnamed) {
    if (auto made = UnnamedTemporary::create(target, engine.settings().tempFileDir, true)) unnamed.emplace(std::move(*made));
  }
  std::optional<ClaimedTemporary> claimed;
  if (!device && !unnamed) {
    auto claim = ClaimedTemporary::claim(target, engine.settings().tempFileDir);
    if (!claim) return {Fail(std::move(claim.error()).withRequestId(id)), false, 0};
    claimed.emplace(std::move(*claim));
  }
  // An unnamed file's status path is read only to verify its length.
  const std::string unnamedStatus =
      unnamed && engine.settings().verifyLength ? unnamed->statusPath() : std::string();
  const std::string& temporary = device ? target : unnamed ? unnamedStatus : claimed->path();
  auto file = device ? OpenedFile::OpenWrite(target) : unnamed ? unnamed->open() : claimed->open();
  if (!file) return {Fail(std::move(file.error()).withRequestId(id)), false, 0};
  auto cleanUp = [&] {
    if (!device && !unnamed) removeQuietly(engine.sink(), temporary);
  };

  std::string expected = expectedMd5(engine, bucket, key, got->Metadata, got->ETag, got->SseHeader);
  std::optional<assist::Digest> md5;
  if (!expected.empty()) md5 = assist::Digest::Md5();
  CopyResult copied =
      copyBodyInto(engine.settings(), engine.counters(), *got->Body, *file, 0, meta.Size, md5 ? &*md5 : nullptr, bar,
                   limiter);
  got->Body->Close();
  auto closed = file->Close(engine.settings().fsyncForDownload);
  if (copied.error) {
    cleanUp();
    return {Fail(std::move(*copied.error).withRequestId(id)), copied.retry, copied.read};
  }
  if (!closed) {
    cleanUp();
    return {Fail(std::move(closed.error()).withRequestId(id)), false, copied.read};
  }
  // A reply cut short, or an object replaced by one of another length, is no copy.
  if (!device && copied.read != meta.Size) {
    cleanUp();
    return {Fail(TransferError::Plain(fmt::format("Verify length failed after downloading file [{}], local length "
                                                  "[{}] remote length [{}]",
                                                  target, copied.read, meta.Size),
                                      FailureKind::VerifyLength, id)),
            true, copied.read};
  }
  if (auto changed = send ? Result<>{}
                          : checkSourceChangedForDownload(engine, bucket, key, versionId,
                                                          objectInfoOf(meta).LastModified, nullptr);
      !changed) {
    cleanUp();
    return {Fail(std::move(changed.error()).withRequestId(id)), false, copied.read};
  }
  if (!device) {
    std::string local = md5 ? util::HexEncode(md5->Sum()) : "";
    if (auto verified = verifyDownloaded(engine, bucket, key, temporary, target, expected, local, meta.Size);
        !verified) {
      cleanUp();
      bool retry = verified.error().kind == FailureKind::VerifyMd5;
      return {Fail(std::move(verified.error()).withRequestId(id)), retry, copied.read};
    }
    if (auto placed = unnamed ? unnamed->placeOnto(engine.settings(), engine.sink(), target)
                              : placeOntoTarget(engine.settings(), engine.sink(), temporary, target);
        !placed) {
      cleanUp();
      return {Fail(std::move(placed.error()).withRequestId(id)), false, copied.read};
    }
  }
  return {DownloadOutcome{std::move(got->RequestId), got->StatusCode, std::move(expected)}, false, copied.read};
}

}  // namespace

Result<DownloadOutcome> downloadSmallFile(const Engine& engine, const std::string& bucket, const std::string& key,
                                          const std::string& versionId, const std::string& target,
                                          const assist::MetaContext& meta, progress::SingleBarChan* bar,
                                          std::shared_ptr<ratelimit::RateLimiter> limiter, const GetSender& send) {
  std::unique_ptr<progress::SingleBarChan> ownBar;
  if (!bar && meta.Size > 0) {
    ownBar = newObjectBar(engine, meta.Size);
    bar = ownBar.get();
    bar->Start();
  }
  if (!limiter) limiter = createRateLimiter(engine.settings());
  const int attempts = engine.attempts();
  std::optional<Attempt> tried;
  for (int i = 0; i < attempts; ++i) {
    Attempt& last = tried.emplace(downloadOnce(engine, bucket, key, versionId, target, meta, bar, limiter, send));
    if (last.outcome || !last.retry || i + 1 >= attempts) break;
    if (last.read > 0) {
      if (bar) bar->Send64(-last.read);
      engine.counters().FinishedStream -= last.read;
      engine.counters().EffectiveStream -= last.read;
    }
    engine.doLog(Level::WARN,
                 fmt::format("Failed to download object and will try again, err:{}", last.outcome.error().message));
    engine.pauseBeforeRetry(i);
  }
  if (ownBar) ownBar->WaitToFinished();
  if (!tried) return Fail(TransferError::Plain("no attempt"));
  return std::move(tried->outcome);
}

}  // namespace orvex::storagetool::transfer
