// The per-object transfers of the transfer commands: the -u and dry-run
// decisions, the engine call, and its records and console lines.
#include <fmt/format.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>

#include "storagetool/command/console.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/transfers/transfer_command.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/source_check.h"

namespace orvex::storagetool::command::transfers {
namespace {

class Stopwatch {
 public:
  int64_t ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::string orNa(const std::string& s) { return s.empty() ? "n/a" : s; }

std::string cloudUrl(const std::string& bucket, const std::string& key, const std::string& versionId = "") {
  return fmt::format("vlt://{}/{}{}", bucket, key, versionId.empty() ? "" : "?versionId=" + versionId);
}

// The outcome of a skip decision shared by the three transfers: `changed`
// holds whether to go on, or the error of an unknown status.
int reportSkip(TransferCommand& c, int batchFlag, const std::string& size, const std::string& route,
               const transfer::Result<bool>& changed, int64_t bytes) {
  if (!changed) {
    if (batchFlag > kConsoleOnly) {
      c.failedLogger->doRecord(fmt::format(
          "{}, {}, n/a, n/a, n/a, error message [skip since the status of source is unknown], n/a", size, route));
    }
    if (batchFlag != kRecordOnly) printLine(fmt::format("{}, {}, skip since the status of source is unknown", size, route));
    return 0;
  }
  progress::Counters().FinishedStream += bytes;
  if (batchFlag > kConsoleOnly) {
    c.succeedLogger->doRecord(fmt::format(
        "{}, n/a, {}, n/a, n/a, success message [skip since the source is not changed], n/a", size, route));
  }
  if (batchFlag != kRecordOnly) printLine(fmt::format("{}, {}, skip since the source is not changed", size, route));
  return 2;
}

int reportDryRun(TransferCommand& c, int batchFlag, const std::string& verb, const std::string& size,
                 const std::string& md5, const std::string& route, int64_t bytes) {
  progress::Counters().FinishedStream += bytes;
  if (batchFlag > kConsoleOnly) {
    c.succeedLogger->doRecord(
        fmt::format("{}, {}, {}, n/a, n/a, success message [dry run done], n/a", size, orNa(md5), route));
  }
  if (batchFlag != kRecordOnly) {
    printLine(fmt::format("\n{} dry run successfully, {}, {}, {}", verb, size, orNa(md5), route));
  }
  return 1;
}

}  // namespace

int TransferCommand::reportSuccess(int batchFlag, const std::string& verb, const std::string& recordTail,
                                   const std::string& lineTail, const std::string& requestId, int64_t cost) {
  if (batchFlag > kConsoleOnly) {
    succeedLogger->doRecord(fmt::format("{}, success message [{} succeed], request id [{}]", recordTail, verb, requestId));
  }
  if (batchFlag == kRecordOnly) {
    recordCost(cost);
  } else {
    std::string capital = verb;
    capital[0] = char(std::toupper(capital[0]));
    const std::string line = fmt::format("{} successfully, {}, request id [{}]", capital, lineTail, requestId);
    printLine("\n" + line);
    doLog(Level::DEBUG, line);
  }
  return 1;
}

int TransferCommand::uploadFile(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                                const transfer::LocalFile& file, const transfer::ObjectAttributes& attributes,
                                int batchFlag, const std::string& archivePath, progress::SingleBarChan* bar) {
  const std::string size = normalizeBytes(file.size);
  const std::string route = fmt::format("{} --> {}", file.path, cloudUrl(bucket, key));
  if (recordIfAborted(batchFlag, size, route)) return 0;
  auto failed = [&](const transfer::TransferError& error, int64_t cost) {
    reportFailure(batchFlag, fmt::format("{}, {}", size, route),
                  fmt::format("\nUpload failed, {}, cost [{}]", route, cost), error, cost, {400, 401, 405, 403});
    return 0;
  };
  // Before any skip or dry run: a FIFO or device is never uploaded, and its
  // MD5 would never end.
  if (auto regular = transfer::requireRegularFile(file.path); !regular) return failed(regular.error(), 0);
  if (snapshotMap && !snapshotMap->changed(file.path, file.modifiedSecond)) {
    return reportSkip(*this, batchFlag, size, route, false, file.size);
  }
  if (update) {
    auto changed = ensureKeyForFile(engine, bucket, key, file);
    if (!changed || !*changed) return reportSkip(*this, batchFlag, size, route, changed, file.size);
  }
  if (dryRun) {
    std::string md5;
    if (verifyMd5) md5 = md5File(file.path).value_or("");
    return reportDryRun(*this, batchFlag, "Upload", size, md5, route, file.size);
  }
  const Stopwatch watch;
  auto done = transfer::takesMultipart(engine, file.size)
                  ? transfer::uploadBigFile(engine, bucket, key, file, attributes, bar, taskLimiter)
                  : transfer::uploadSmallFile(engine, bucket, key, file, attributes, bar, taskLimiter);
  if (done && !done->md5.empty()) {
    checkMd5AfterUploadFile(engine, bucket, key, file.path, done->md5, attributes.metadata);
  } else if (done && verifyLength) {
    if (auto r = transfer::checkLengthAfterUploadFile(engine, bucket, key, file, done->requestId); !r) {
      done = transfer::Fail(r.error());
    }
  }
  if (done && !archivePath.empty()) {
    if (auto r = transfer::archiveFileCommit(engine, bucket, key, archivePath, file, link); !r) done = transfer::Fail(r.error());
  }
  const int64_t cost = watch.ms();
  if (!done) return failed(done.error(), cost);
  // The second read before the upload: a file changed meanwhile is sent again next time.
  if (snapshotMap) snapshotMap->record(file.path, file.modifiedSecond);
  const std::string tail = fmt::format("{}, {}, {}, cost [{}], status [{}]", size, orNa(done->md5), route, cost,
                                       done->status);
  return reportSuccess(batchFlag, "upload", tail, tail, done->requestId, cost);
}

int TransferCommand::downloadFile(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                                  const std::string& versionId, const std::string& target, int batchFlag) {
  return downloadFileWithMetaContext(engine, bucket, key, versionId, target,
                                     transfer::statObject(engine, bucket, key, versionId), batchFlag, nullptr);
}

int TransferCommand::downloadFileWithMetaContext(const transfer::Engine& engine, const std::string& bucket,
                                                 const std::string& key, const std::string& versionId,
                                                 const std::string& target, const transfer::Result<MetaContext>& meta,
                                                 int batchFlag, progress::SingleBarChan* bar) {
  const std::string route = fmt::format("{} --> {}", cloudUrl(bucket, key, versionId), target);
  const std::string size = meta ? normalizeBytes(meta->Size) : "n/a";
  if (recordIfAborted(batchFlag, size, route)) return 0;
  if (meta && update) {
    struct stat st {};
    const bool same = ::stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && st.st_size == meta->Size &&
                      st.st_mtime >= vltclient::UnixSeconds(meta->LastModified);
    if (same) return reportSkip(*this, batchFlag, size, route, false, meta->Size);
  }
  if (meta && dryRun) return reportDryRun(*this, batchFlag, "Download", size, "", route, meta->Size);
  const Stopwatch watch;
  transfer::Result<transfer::DownloadOutcome> done = transfer::Fail(meta ? transfer::TransferError{} : meta.error());
  if (meta) {
    done = meta->Size >= engine.settings().bigfileThreshold
               ? transfer::downloadBigFile(engine, bucket, key, versionId, target, *meta, bar, taskLimiter)
               : transfer::downloadSmallFile(engine, bucket, key, versionId, target, *meta, bar, taskLimiter);
  }
  const int64_t cost = watch.ms();
  if (!done) {
    reportFailure(batchFlag, fmt::format("{}, {}", size, route),
                  fmt::format("\nDownload failed, {}, cost [{}]", route, cost), done.error(), cost, {400, 401, 405});
    return 0;
  }
  const std::string tail =
      fmt::format("{}, {}, {}, cost [{}], status [{}]", size, orNa(done->md5), route, cost, done->status);
  return reportSuccess(batchFlag, "download", tail, tail, done->requestId, cost);
}

transfer::Result<MetaContext> TransferCommand::copySourceMeta(const transfer::Engine& engine, const std::string& bucket,
                                                              const std::string& key, const std::string& versionId) {
  if (!engine.crrClient) return transfer::statObject(engine, bucket, key, versionId);
  auto meta = getObjectMetadataByClient(bucket, key, versionId, *engine.crrClient, engine.settings().payer);
  if (!meta) return transfer::Fail(transfer::TransferError::Of(meta.error()));
  return *meta;
}

int TransferCommand::copyObject(const transfer::Engine& engine, const std::string& sourceBucket,
                                const std::string& sourceKey, const std::string& versionId, const std::string& bucket,
                                const std::string& key, const transfer::ObjectAttributes& attributes, int batchFlag) {
  return copyObjectWithMetaContext(engine, sourceBucket, sourceKey, versionId,
                                   copySourceMeta(engine, sourceBucket, sourceKey, versionId), bucket, key, attributes,
                                   batchFlag, nullptr);
}

int TransferCommand::copyObjectWithMetaContext(const transfer::Engine& engine, const std::string& sourceBucket,
                                               const std::string& sourceKey, const std::string& versionId,
                                               const transfer::Result<MetaContext>& meta, const std::string& bucket,
                                               const std::string& key, const transfer::ObjectAttributes& attributes,
                                               int batchFlag, progress::SingleBarChan* bar) {
  const std::string route =
      fmt::format("{} --> {}", cloudUrl(sourceBucket, sourceKey, versionId), cloudUrl(bucket, key));
  const std::string size = meta ? normalizeBytes(meta->Size) : "n/a";
  if (recordIfAborted(batchFlag, size, route)) return 0;
  if (meta && update) {
    // Skipped when the destination holds an object of the same size at
    // least as new as the source; a destination that cannot be read is
    // copied.
    auto target = transfer::statObject(engine, bucket, key, "");
    if (target && !isChangedWithMeta(meta->Size, vltclient::UnixSeconds(meta->LastModified),
                                     target->Size, vltclient::UnixSeconds(target->LastModified),
                                     lastModifyOnly)) {
      return reportSkip(*this, batchFlag, size, route, false, meta->Size);
    }
  }
  if (meta && dryRun) {
    const auto md5 = meta->Metadata.find("md5chksum");
    return reportDryRun(*this, batchFlag, "Copy", size, verifyMd5 && md5 != meta->Metadata.end() ? md5->second : "",
                        route, meta->Size);
  }
  const Stopwatch watch;
  transfer::Result<transfer::CopyOutcome> done = transfer::Fail(meta ? transfer::TransferError{} : meta.error());
  if (meta) {
    const transfer::CopySource source{sourceBucket, sourceKey, versionId, *meta};
    const bool big = meta->Size >= engine.settings().bigfileThreshold;
    if (engine.crrClient) {
      done = big ? transfer::copyBigObjectCrr(engine, source, bucket, key, attributes, bar)
                 : transfer::copySmallObjectCrr(engine, source, bucket, key, attributes, bar);
    } else {
      done = big ? transfer::copyBigObject(engine, source, bucket, key, attributes, bar)
                 : transfer::copySmallObject(engine, source, bucket, key, attributes);
    }
  }
  const int64_t cost = watch.ms();
  if (!done) {
    reportFailure(batchFlag, fmt::format("{}, {}", size, route),
                  fmt::format("\nCopy failed, {}, cost [{}]", route, cost), done.error(), cost, {400, 401, 405});
    return 0;
  }
  if (!done->md5.empty()) checkMD5Crr(engine, sourceBucket, sourceKey, bucket, key, done->md5, attributes.metadata);
  const std::string tail = fmt::format("{}, {}, cost [{}], status [{}]", size, route, cost, done->status);
  return reportSuccess(batchFlag, "copy", fmt::format("{}, {}, {}, cost [{}], status [{}]", size,
                                                      done->md5.empty() ? "n/a" : done->md5, route, cost, done->status),
                       tail, done->requestId, cost);
}

}  // namespace orvex::storagetool::command::transfers
