/*
 * Copies the objects under a prefix on the server side, listing and copying at the same time.
 * copyDir walks the listing, maps a key to its destination with getCopyTaskParams, filters and
 * asks, then queues a job that either calls options.copyOne or reads the source through
 * listedCopySource and copies it in one request or in parts. The listing callback sums the totals
 * in plain integers, while the jobs share the bar and an atomic failure count. Totals reach the
 * bar after the walk, and the result is decided after the pool has shut down.
 */
#include "storagetool/transfer/folder_copy.h"

#include <atomic>

#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/listing.h"
#include "storagetool/transfer/part_plan.h"

namespace orvex::storagetool::transfer {

std::string getCopyTaskParams(const std::string& key, const std::string& destinationPrefix,
                              const std::string& relativePrefix, bool strictUrl) {
  std::string relative = key;
  // The match may lie anywhere, but the cut is by length from the front: xa/b/k with a/b/ loses
  // four bytes, leaving /k. Since the prefix occurs in the key, the key is at least as long and
  // substr stays in range.
  if (!relativePrefix.empty() && key.find(relativePrefix) != std::string::npos)
    relative = key.substr(relativePrefix.size());
  std::string base = destinationPrefix;
  if (base.ends_with("/")) base.pop_back();
  if (strictUrl) return base.empty() ? relative : base + "/" + relative;
  // For p//k with the strip p/ the relative key is /k: strict mode has already returned dest//k
  // above, this path gives dest/k.
  if (relative.starts_with("/")) relative.erase(0, 1);
  std::string joined = base + "/" + relative;
  // With an empty base the joining slash itself is in front and goes here, so k comes out as k and
  // not as /k.
  if (joined.starts_with("/")) joined.erase(0, 1);
  return joined;
}

namespace {

// The bar of a folder copy: bytes (streamed across regions, or counted on
// one endpoint), or objects and parts.
std::unique_ptr<progress::SingleBarChan> newFolderCopyBar(const Engine& engine, bool crossRegion, bool countBytes) {
  auto bar = progress::NewBar(engine.settings().showProgressBar, engine.counters());
  bar->SetBytes(countBytes);
  bar->SetTemplate(
      crossRegion
          ? R"({{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} {{counter . "stream"}} {{crtime . "stream" }})"
      : countBytes
          ? R"({{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} {{counter . "stream"}} {{crtime . "tps" }})"
          : R"({{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }})");
  return bar;
}

// kMaxPartSize bounds the single-request copy even when bigfileThreshold is set higher; a size
// equal to either bound already goes in parts.
bool copiedInParts(int64_t size, const TransferSettings& settings) {
  return size >= settings.bigfileThreshold || size >= kMaxPartSize;
}

}  // namespace

Result<assist::MetaContext> listedCopySource(const Engine& engine, const std::string& sourceBucket,
                                             const FolderCopyMember& member, const ObjectAttributes& attributes) {
  if (!copiedInParts(member.listed.Size, engine.settings()) && attributes.metadata.empty()) return member.listed;
  // The destination's attributes come from the source's own.
  auto meta = statObject(engine, sourceBucket, member.from, "");
  if (!meta) return Fail(meta.error());
  // An object overwritten between listing and copy shows a different entity tag and fails, so its
  // new content is not paired with the listed size.
  if (!assist::SameETag(meta->ETag, member.listed.ETag)) return Fail(sourceChanged(sourceBucket, member.from, nullptr));
  return meta;
}

Result<> copyDir(const Engine& engine, const std::string& sourceBucket, const std::string& sourcePrefix,
                 const std::string& destinationBucket, const std::string& destinationPrefix,
                 const FolderCopyOptions& options) {
  RelativePrefix rp = getRelativePrefix(options.flat, sourcePrefix);
  concurrent::RoutinePool pool(std::max(options.jobs, 1), engine.settings().jobsCacheCount);
  const bool crossRegion = engine.crrClient != nullptr;
  if (crossRegion && !options.copyOne) return Fail(TransferError::Plain("No copy of one cross-region object"));
  const bool countBytes = crossRegion || engine.settings().showBytesForCopy;
  auto bar = newFolderCopyBar(engine, crossRegion, countBytes);
  const std::shared_ptr<ratelimit::RateLimiter> limiter = crossRegion ? createRateLimiter(engine.settings()) : nullptr;
  if (options.filters.force) bar->Start();
  std::atomic<int64_t> failed{0};
  std::optional<TransferError> listingError;
  bool stopped = false;
  // The bar's units (bytes, or objects and parts), the bytes (an empty
  // object counting 1) and the objects handed over.
  int64_t units = 0, bytes = 0, objects = 0;
  auto listed = walkObjects(engine, crossRegion ? *engine.crrClient : engine.client(), sourceBucket, rp.listing,
                            [&](const vltclient::Content& entry) {
    if (options.aborted && options.aborted()) {
      stopped = true;
      return false;
    }
    std::string to = getCopyTaskParams(entry.Key, destinationPrefix, rp.strip, options.strictUrl);
    // Filters run before the question so that excluded objects prompt nothing. A skipped object
    // returns true, which keeps the walk going, and adds to none of the totals.
    if (to.empty() || !options.filters.takesObject(entry.Key, unixSecondsOf(entry.LastModified))) return true;
    if (!options.filters.confirmed(fmt::format(
            "Do you want copy key [{}] in the bucket [{}] to key [{}] in the bucket [{}] ? Please input (y/n) to confirm:",
            entry.Key, sourceBucket, to, destinationBucket)))
      return true;
    const auto& settings = engine.settings();
    // When bytes are counted, an empty object and one of 500 bytes give 500 units but 501 bytes:
    // the stream total stays exact while the empty object still has its step on the bar.
    units += countBytes ? entry.Size : copyBarUnits(entry.Size, settings.bigfileThreshold, settings.partSize);
    bytes += std::max<int64_t>(entry.Size, 1);
    // entry and to are copied because the job may run after this callback has returned; the
    // captured references and the raw bar pointer name things that live until copyDir ends.
    auto job = [&engine, &sourceBucket, &destinationBucket, &options, &failed, barPtr = bar.get(), &limiter,
                countBytes, crossRegion, entry, to]() -> std::any {
      concurrent::RunCatching([&] {
        FolderCopyMember member;
        member.listed.Size = entry.Size;
        member.listed.ETag = entry.ETag;
        member.listed.LastModified = entry.LastModified;
        member.listed.StorageClass = entry.StorageClass;
        member.from = entry.Key;
        member.to = to;
        member.bar = barPtr;
        member.limiter = limiter;
        member.barCountsParts = !countBytes;
        const bool big = copiedInParts(entry.Size, engine.settings());
        // The parts of a multipart copy advance the bar themselves; across
        // regions the copy streams its bytes through the bar.
        const auto stepBar = [&] {
          // Reached after failed copies too, so a small object that fails still takes its step. An
          // empty object is stepped here even when a threshold of 0 makes it count as big.
          if (!crossRegion && (!big || entry.Size <= 0))
            barPtr->Send64(countBytes ? std::max<int64_t>(entry.Size, 1) : 1);
        };
        if (options.copyOne) {
          if (!options.copyOne(member)) failed += 1;
          stepBar();
          return;
        }
        // Called on the spot, so that an early error return still passes through the bar step, the
        // failure count and the report below.
        Result<CopyOutcome> outcome = [&]() -> Result<CopyOutcome> {
          // Queued before the batch was aborted: recorded, never sent.
          if (options.aborted && options.aborted()) return Fail(AbortError());
          auto meta = listedCopySource(engine, sourceBucket, member, options.attributes);
          if (!meta) return Fail(meta.error());
          const CopySource source{sourceBucket, entry.Key, "", *meta};
          const Engine one =
              engine.forObject(fmt::format("{}, vlt://{}/{} --> vlt://{}/{}", engine.settings().sizeText(entry.Size),
                                           sourceBucket, entry.Key, destinationBucket, to));
          if (big) return copyBigObject(one, source, destinationBucket, to, options.attributes, barPtr, !countBytes);
          return copySmallObject(one, source, destinationBucket, to, options.attributes);
        }();
        stepBar();
        if (!outcome) failed += 1;
        if (options.report) options.report(entry.Key, to, outcome);
      }, [&](const std::string& failure) {
        // An unexpected failure (out of memory, say) fails the object too.
        failed += 1;
        if (options.report) options.report(entry.Key, to, Fail(TransferError::Plain(failure)));
      });
      return {};
    };
    // A job the pool refuses ends the walk and is returned like a listing failure; objects counts
    // accepted jobs alone.
    if (auto submitted = pool.Submit(job); !submitted) {
      listingError = TransferError::Of(submitted.error());
      return false;
    }
    objects += 1;
    return true;
  }, false, {"List objects in the bucket [{}] to copy successfully, cost [{}], request id [{}]",
             "List objects with prefix to copy finished, bucket [{}], prefix [{}], marker [{}]"});
  if (!listed) listingError = listed.error();
  if (stopped) logScanAborted(engine.sink());
  engine.doLog(Level::INFO, fmt::format("Number of objects to copy [{}]", objects));
  engine.counters().TotalCount = objects;
  engine.counters().TotalStream = countBytes ? units : -1;
  bar->SetTotalCount(countBytes ? bytes : units);
  // Questions and the bar would share the console: without -f it waits.
  if (!options.filters.force) bar->Start();
  // Jobs refer to failed, limiter and the bar, which belong to this call, so they must be done
  // before it returns; failed is read after this point for its final value.
  pool.ShutDown();
  bar->WaitToFinished();
  if (listingError) {
    return Fail(listingFailure(engine.sink(), *listingError,
                               fmt::format("\nList objects from bucket [{}] to copy failed", sourceBucket)));
  }
  if (failed.load() > 0) return Fail(UncompletedError());
  return {};
}

}  // namespace orvex::storagetool::transfer
