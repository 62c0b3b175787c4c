#include "storagetool/command/share/signed_download.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/download_files.h"
#include "vltclient/encoding.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::command::share {
namespace {

using transfer::Fail;
using transfer::TransferError;

vltclient::HeaderMap headersFor(const RequestUrl& request) {
  vltclient::HeaderMap headers;
  if (!request.parsed) return headers;
  if (auto parts = vltclient::ParseUrl(request.url)) headers["Host"] = {parts->hostPort};
  return headers;
}

// The MD5 the object claims (md5chksum) when -vmd5 is on; a missing one is
// a warning and the download goes on unchecked.
std::string expectedMd5(const transfer::Engine& engine, const std::string& key,
                        const std::map<std::string, std::string>& metadata) {
  if (!engine.settings().verifyMd5) return "";
  if (auto it = metadata.find("md5chksum"); it != metadata.end() && !it->second.empty()) return it->second;
  engine.warn(fmt::format("Cannot get the valid md5 value of key [{}] to check", key));
  return "";
}

struct Attempt {
  transfer::Result<transfer::DownloadOutcome> outcome;
  bool retry = false;
  int64_t read = 0;
};

Attempt downloadOnce(const transfer::Engine& engine, const RequestUrl& request, const std::string& key,
                     const std::string& target, const MetaContext& meta, const std::string& tempFileDir,
                     progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter) {
  auto got = engine.client().GetObjectWithSignedUrl(requestUrlFor(request, key), headersFor(request));
  if (!got) {
    TransferError e = TransferError::Of(got.error());
    return {Fail(e), !transfer::isNeedAbort(e), 0};
  }
  const std::string id = got->RequestId;
  const bool device = transfer::isDeviceTarget(target);
  const std::string temporary = device ? target : transfer::temporaryPathFor(target, tempFileDir);
  auto file = device ? transfer::OpenedFile::OpenWrite(target) : transfer::OpenedFile::Create(temporary);
  if (!file) {
    got->Body->Close();
    return {Fail(std::move(file.error()).withRequestId(id)), false, 0};
  }
  auto cleanUp = [&] {
    if (!device) transfer::removeQuietly(temporary);
  };
  const std::string expected = expectedMd5(engine, key, got->Metadata);
  std::optional<assist::Digest> md5;
  if (!expected.empty()) md5 = assist::Digest::Md5();
  transfer::CopyResult copied =
      transfer::copyBodyInto(*got->Body, *file, 0, meta.Size, md5 ? &*md5 : nullptr, bar, limiter);
  got->Body->Close();
  auto closed = file->Close();
  if (copied.error) {
    cleanUp();
    return {Fail(std::move(*copied.error).withRequestId(id)), copied.retry, copied.read};
  }
  if (!closed) {
    cleanUp();
    return {Fail(std::move(closed.error()).withRequestId(id)), false, copied.read};
  }
  // A reply cut short, or an object replaced by a shorter one, is no copy.
  if (copied.read != meta.Size) {
    cleanUp();
    return {Fail(TransferError::Plain(fmt::format("Verify length failed after downloading file [{}], local length "
                                                  "[{}] remote length [{}]",
                                                  target, copied.read, meta.Size),
                                      transfer::FailureKind::VerifyLength, id)),
            true, copied.read};
  }
  if (!device) {
    const std::string local = md5 ? assist::HexOf(md5->Sum()) : "";
    if (auto verified = transfer::verifyDownloaded(engine, temporary, target, expected, local, meta.Size);
        !verified) {
      cleanUp();
      const bool retry = verified.error().kind == transfer::FailureKind::VerifyMd5;
      return {Fail(std::move(verified.error()).withRequestId(id)), retry, copied.read};
    }
    if (auto placed = transfer::placeOntoTarget(temporary, target); !placed) {
      cleanUp();
      return {Fail(std::move(placed.error()).withRequestId(id)), false, copied.read};
    }
  }
  return {transfer::DownloadOutcome{id, got->StatusCode, expected}, false, copied.read};
}

}  // namespace

std::string requestUrlFor(const RequestUrl& request, const std::string& key) {
  if (!request.parsed) return request.url;
  return common::Join(constructCommonUrl(request.url, key), "");
}

std::string objectUrlForMessages(const RequestUrl& request, const std::string& key) {
  auto parts = vltclient::ParseUrl(request.url);
  if (!parts) return request.url;
  return fmt::format("{}://{}/{}", parts->scheme, parts->hostPort, key);
}

transfer::Result<MetaContext> getObjectMetadata(const RequestUrl& request, const std::string& key) {
  auto got = vltClient()->GetObjectWithSignedUrl(requestUrlFor(request, key), headersFor(request));
  if (!got) return Fail(TransferError::Of(got.error()));
  if (got->Body) got->Body->Close();
  MetaContext m;
  m.Size = got->ContentLength;
  m.ETag = got->ETag;
  m.LastModified = got->LastModified;
  m.RequestId = got->RequestId;
  m.Metadata = got->Metadata;
  return m;
}

transfer::Result<transfer::DownloadOutcome> downloadOverUrl(const transfer::Engine& engine,
                                                            const RequestUrl& request, const std::string& key,
                                                            const std::string& target, const MetaContext& meta,
                                                            const std::string& tempFileDir) {
  std::unique_ptr<progress::SingleBarChan> bar;
  if (meta.Size > 0) {
    bar = transfer::newObjectBar(meta.Size);
    bar->Start();
  }
  auto limiter = transfer::createRateLimiter();
  const int attempts = engine.attempts();
  Attempt last{Fail(TransferError::Plain("no attempt")), false, 0};
  for (int i = 0; i < attempts; ++i) {
    last = downloadOnce(engine, request, key, target, meta, tempFileDir, bar.get(), limiter);
    if (last.outcome || !last.retry || i + 1 >= attempts) break;
    if (last.read > 0) {
      if (bar) bar->Send64(-last.read);
      progress::Counters().FinishedStream -= last.read;
      progress::Counters().EffectiveStream -= last.read;
    }
    doLog(Level::WARN,
          fmt::format("Failed to download object and will try again, err:{}", last.outcome.error().message));
    engine.pauseBeforeRetry(i);
  }
  if (bar) bar->WaitToFinished();
  return std::move(last.outcome);
}

}  // namespace orvex::storagetool::command::share
