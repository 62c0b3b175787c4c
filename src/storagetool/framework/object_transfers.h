// The per-object transfers of the transfer commands (upload, download and
// copy of one object or of one member of a batch): the -u and dry-run
// decisions, the engine call, its report records and console lines, and
// the abort rule of the batch.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storagetool/framework/clock.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/framework/object_outcome.h"
#include "storagetool/transfer/copies.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/upload_snapshot.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::framework {

class RunReports;

// Whether a file with (size, modified second) differs from an object with
// (size, last-modified second): a different size unless only times count,
// else a newer file.
bool isChangedWithMeta(int64_t fileSize, int64_t fileSecond, int64_t objectSize, int64_t objectSecond,
                       bool lastModifyOnly);

// A status that means the object is not there for the -u test: 300 to 499
// but 408.
bool meansMissing(int status);

// Adds a task's cost to the cost statistics of a batch: the total, and the
// maximum and minimum cost.
void recordCost(RunReports& reports, int64_t cost);

// Starts the task clock of `reports` and writes their three headers, with
// `sizeTitle` naming the first column ("file size" of an upload, "object
// size" of a download or a copy, "src size" of a recovery).
std::chrono::system_clock::time_point recordStartWithTitles(RunReports& reports, const std::string& sizeTitle);

// The metadata of a copy's source, through the cross-region client when the
// engine has one.
transfer::Result<MetaContext> copySourceMeta(const transfer::Engine& engine, const std::string& bucket,
                                             const std::string& key, const std::string& versionId);

struct ObjectTransfers {
  // The reports of a recording run; null when every transfer only prints.
  RunReports* reports = nullptr;
  progress::Context& counters;
  bool dryRun = false, update = false, lastModifyOnly = false;
  // Loaded by a folder upload with -snapshot; null otherwise.
  transfer::UploadSnapshot* snapshot = nullptr;
  // The bandwidth limit of the transfers that are given none; may be null.
  std::shared_ptr<ratelimit::RateLimiter> limiter;
  // The bucket's version text ("unknown" when it cannot be asked): whether
  // an MD5 may be stored as metadata.
  std::function<std::string(const std::string& bucket)> bucketVersion;
  // Where the lines of a printing transfer go, the clock its cost is read
  // on, and whether sizes are shown human-readable (humanReadableFormat).
  Console* console = &ProcessConsole();
  const Clock* clock = &SystemClock();
  bool humanReadable = false;

  // Done (a dry run too), Skipped as unchanged (-u, -snapshot), or Failed
  // (also when -u could not find the target's status). The failure of a
  // transfer that prints is not printed: it carries its line (an
  // ExecutedError failure) for the caller to print once. A non-empty
  // `archivePath` takes the file there after its upload (-arcDir). A
  // non-null `bar` is told the bytes moved (the engine's own bar otherwise);
  // a non-null `limiter` holds the upload (`this->limiter` otherwise).
  ObjectResult upload(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                      const transfer::LocalFile& file, const transfer::ObjectAttributes& attributes, Reporting how,
                      const std::string& archivePath = "", progress::SingleBarChan* bar = nullptr,
                      const std::shared_ptr<ratelimit::RateLimiter>& limiter = nullptr) const;
  // The folder object of the local folder `path` (`key`, "/" appended when
  // missing): skipped under -snapshot when unchanged, or under -u when the
  // object exists (its status not found: failed); a dry run puts nothing;
  // `archivePath` gets its folder once the object is put.
  ObjectResult uploadFolder(const transfer::Engine& engine, const std::string& bucket, std::string key,
                            const std::string& path, const transfer::ObjectAttributes& attributes, Reporting how,
                            const std::string& archivePath = "", progress::SingleBarChan* bar = nullptr) const;
  ObjectResult download(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                        const std::string& versionId, const std::string& target, Reporting how) const;
  ObjectResult copy(const transfer::Engine& engine, const std::string& sourceBucket, const std::string& sourceKey,
                    const std::string& versionId, const std::string& bucket, const std::string& key,
                    const transfer::ObjectAttributes& attributes, Reporting how) const;
  // The same with the object's metadata read already (`meta`, or why it
  // could not be read, which fails the task). A key ending in "/" is a local
  // folder. A download and a cross-region copy are held to `limiter` (none:
  // `this->limiter`). A multipart copy on one endpoint steps `bar` by its
  // bytes, or by one a part with `barCountsParts`.
  ObjectResult downloadWithMeta(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                                const std::string& versionId, const std::string& target,
                                const transfer::Result<MetaContext>& meta, Reporting how, progress::SingleBarChan* bar,
                                const std::shared_ptr<ratelimit::RateLimiter>& limiter = nullptr) const;
  // The same with metadata that was read (a listing's): nothing is copied.
  ObjectResult downloadWithMeta(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                                const std::string& versionId, const std::string& target, const MetaContext& meta,
                                Reporting how, progress::SingleBarChan* bar,
                                const std::shared_ptr<ratelimit::RateLimiter>& limiter = nullptr) const;
  ObjectResult copyWithMeta(const transfer::Engine& engine, const std::string& sourceBucket,
                            const std::string& sourceKey, const std::string& versionId,
                            const transfer::Result<MetaContext>& meta, const std::string& bucket,
                            const std::string& key, const transfer::ObjectAttributes& attributes, Reporting how,
                            progress::SingleBarChan* bar,
                            const std::shared_ptr<ratelimit::RateLimiter>& limiter = nullptr,
                            bool barCountsParts = false) const;

  // -u of an upload: whether `file` differs from the object `key`; the
  // error when the object's status cannot be found.
  transfer::Result<bool> changedSince(const transfer::Engine& engine, const std::string& bucket,
                                      const std::string& key, const transfer::LocalFile& file) const;

  // A member of a batch not started because the batch was aborted: its
  // AbortError record is written and true returned.
  bool recordIfAborted(Reporting how, std::string_view size, std::string_view route) const;

 private:
  std::string shownBytes(int64_t n) const;
  ObjectResult reportSkip(Reporting how, std::string_view size, std::string_view route,
                          const transfer::Result<bool>& changed, int64_t bytes, progress::SingleBarChan* bar = nullptr,
                          bool sizedLine = true) const;
  ObjectResult reportDryRun(Reporting how, const std::string& verb, std::string_view size, const std::string& md5,
                            std::string_view route, int64_t bytes, progress::SingleBarChan* bar = nullptr) const;
  // The succeed record of a finished transfer ("<recordTail>, success
  // message [<message>], request id [...]"), and in a batch its cost (unless
  // it moved nothing, `countsCost` false), else its console and log lines.
  ObjectResult reportSuccess(Reporting how, std::string_view message, std::string_view recordTail,
                             const std::string& line, const std::string& debugLine, std::string_view requestId,
                             int64_t cost, bool countsCost = true) const;
  // downloadWithMeta with the metadata read (`meta`), or else why it could
  // not be (`failure`).
  ObjectResult downloadListed(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                              const std::string& versionId, const std::string& target, const MetaContext* meta,
                              const transfer::TransferError* failure, Reporting how, progress::SingleBarChan* bar,
                              const std::shared_ptr<ratelimit::RateLimiter>& limiter) const;
  ObjectResult reportFailure(Reporting how, std::string_view line, const std::string& head,
                             const transfer::TransferError& e, int64_t cost,
                             const std::vector<int>& abortStatuses) const;
  // After a transfer verified by MD5: stores it as "md5chksum" when the
  // bucket's version is 3.0 or later; every refusal is only a warning (the
  // warning `failed` followed by the status of a failed store).
  void setObjectMd5(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                    const std::string& md5, const std::map<std::string, std::string>& metadata,
                    const std::string& failed) const;
};

}  // namespace orvex::storagetool::framework
