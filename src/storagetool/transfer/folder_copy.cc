#include "storagetool/transfer/folder_copy.h"

#include <atomic>

#include <fmt/format.h>

#include "storagetool/command/tool_log.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/listing.h"
#include "storagetool/transfer/part_plan.h"

namespace orvex::storagetool::transfer {

std::string getCopyTaskParams(const std::string& key, const std::string& destinationPrefix,
                              const std::string& relativePrefix, bool strictUrl) {
  (void)strictUrl;  // both forms join by exactly one separator
  std::string relative = !relativePrefix.empty() && key.starts_with(relativePrefix) ? key.substr(relativePrefix.size()) : key;
  std::string base = destinationPrefix;
  if (base.ends_with("/")) base.pop_back();
  return base.empty() ? relative : base + "/" + relative;
}

Result<> copyDir(const Engine& engine, const std::string& sourceBucket, const std::string& sourcePrefix,
                 const std::string& destinationBucket, const std::string& destinationPrefix,
                 const FolderCopyOptions& options) {
  RelativePrefix rp = getRelativePrefix(options.flat, sourcePrefix);
  concurrent::RoutinePool pool(std::max(options.jobs, 1), 1000000);
  std::atomic<int64_t> failed{0};
  std::optional<TransferError> listingError;
  bool stopped = false;
  int64_t objects = 0;
  auto listed = walkObjects(engine, engine.client(), sourceBucket, rp.listing, [&](const vltclient::Content& entry) {
    if (options.aborted && options.aborted()) {
      stopped = true;
      return false;
    }
    std::string to = getCopyTaskParams(entry.Key, destinationPrefix, rp.strip, options.strictUrl);
    if (to.empty() || !options.filters.takesObject(entry.Key, unixSecondsOf(entry.LastModified))) return true;
    if (!options.filters.confirmed(fmt::format(
            "Do you want copy key [{}] in the bucket [{}] to key [{}] in the bucket [{}] ? Please input (y/n) to confirm:",
            entry.Key, sourceBucket, to, destinationBucket)))
      return true;
    auto job = [&engine, &sourceBucket, &destinationBucket, &options, &failed, entry, to]() -> std::any {
      Result<CopyOutcome> outcome = [&]() -> Result<CopyOutcome> {
        CopySource source{sourceBucket, entry.Key, "", {}};
        source.meta.Size = entry.Size;
        source.meta.ETag = entry.ETag;
        source.meta.LastModified = entry.LastModified;
        bool big = entry.Size >= engine.settings().bigfileThreshold || entry.Size >= kMaxPartSize;
        if (big || !options.attributes.metadata.empty()) {
          // The destination's attributes come from the source's own.
          auto meta = statObject(engine, sourceBucket, entry.Key, "");
          if (!meta) return Fail(meta.error());
          if (meta->ETag != entry.ETag) return Fail(sourceChanged(sourceBucket, entry.Key, nullptr));
          source.meta = *meta;
        }
        if (big) return copyBigObject(engine, source, destinationBucket, to, options.attributes, nullptr);
        return copySmallObject(engine, source, destinationBucket, to, options.attributes);
      }();
      if (!outcome) failed += 1;
      if (options.report) options.report(entry.Key, to, outcome);
      return {};
    };
    if (auto submitted = pool.Submit(job); !submitted) {
      listingError = TransferError::Of(submitted.error());
      return false;
    }
    objects += 1;
    return true;
  }, false, {"List objects in the bucket [{}] to copy successfully, cost [{}], request id [{}]",
             "List objects with prefix to copy finished, bucket [{}], prefix [{}], marker [{}]"});
  if (!listed) listingError = listed.error();
  if (stopped) logScanAborted();
  command::doLog(command::Level::INFO, fmt::format("Number of objects to copy [{}]", objects));
  pool.ShutDown();
  if (listingError) {
    command::doLog(command::Level::ERROR, fmt::format("List objects from bucket [{}] to copy failed - {}", sourceBucket,
                                                      listingError->message));
    return Fail(TransferError::Plain("UncompeletedError"));
  }
  if (failed.load() > 0) return Fail(TransferError::Plain("UncompeletedError"));
  return {};
}

}  // namespace orvex::storagetool::transfer
