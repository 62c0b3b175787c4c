// `rm -r` on a file-system bucket: folders are listed in parallel, every
// object gets its own delete, and a folder object goes only after
// everything beneath it. A folder holding an entry the user declined stays,
// and so does every folder above it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/console.h"
#include "storagetool/commands/batch/rm.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/task_result.h"
#include "storagetool/concurrent/nochan_pool.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {

using namespace framework;
namespace {

bool IsFolder(const std::string& key) { return !key.empty() && key.back() == '/'; }

// The outstanding children of one folder; the last one released runs the
// folder's completion.
struct FolderGroup {
  std::string folder;
  std::shared_ptr<FolderGroup> parent;
  std::atomic<int64_t> outstanding{1};  // the folder's own scan holds one
  std::atomic<bool> declined{false};
  std::function<void()> onDone;  // the root's signal
};

}  // namespace

struct RmScan {
  RmRun& run;
  std::string bucket;
  concurrent::Pool& tasks;
  progress::SingleBarChan& bar;
  std::shared_ptr<concurrent::Pool> scans;
  std::atomic<int64_t> count{0};
  std::atomic<int32_t> errorFlag{0};
  std::optional<vltclient::Error> error;

  void release(const std::shared_ptr<FolderGroup>& g) {
    if (--g->outstanding != 0) return;
    const bool keep = g->declined.load() && !run.batch.args.force;
    if (IsFolder(g->folder) && !keep) {
      ++count;
      deleteOne(g->folder, "");
    }
    if (g->parent) {
      if (keep) g->parent->declined = true;
      release(g->parent);
    } else if (g->onDone) {
      g->onDone();
    }
  }

  void submitDelete(const std::shared_ptr<FolderGroup>& g, const std::string& key, const std::string& vid) {
    ++g->outstanding;
    ++count;
    tasks.ExecuteFunc([this, g, key, vid] {
      deleteOne(key, vid);
      release(g);
    });
  }

  // A delete that throws is the object's failure: the folders above it are
  // still released, so the scan ends.
  void deleteOne(const std::string& key, const std::string& vid) {
    handleResult(CatchingObjectTask(run.batch.reports, bucket, key, VersionText(vid),
                                    [&] { return run.deleteObject(bucket, key, vid, 2); }),
                 run.batch.ctx.counters, bar);
  }

  void submitScan(const std::string& folder, const std::shared_ptr<FolderGroup>& parent) {
    auto g = std::make_shared<FolderGroup>();
    g->folder = folder;
    g->parent = parent;
    if (parent) ++parent->outstanding;
    scans->ExecuteFunc([this, g] {
      // A scan that throws fails as a listing does.
      concurrent::RunCatching(
          [&] {
            if (run.batch.args.versions) {
              scanVersions(g);
            } else {
              scanObjects(g);
            }
          },
          [&](const std::string& failure) { listFailed(vltclient::Error::Client(failure)); });
      release(g);
    });
  }

  // The first listing error of the scans.
  void listFailed(const vltclient::Error& err) {
    int32_t unset = 0;
    if (errorFlag.compare_exchange_strong(unset, 1)) error = err;
  }

  bool offer(const std::shared_ptr<FolderGroup>& g, const std::string& prompt) {
    if (run.batch.args.force || run.batch.ctx.console.confirm(prompt)) return true;
    g->declined = true;
    return false;
  }

  void scanObjects(const std::shared_ptr<FolderGroup>& g) {
    auto input = FirstListingPage<vltclient::ListObjectsInput>(bucket, g->folder, true, run.batch.args.encodingType);
    assist::ListingMarkers markers(input.Marker);
    while (!run.batch.reports.aborted()) {
      const auto start = run.batch.ctx.clock.steady();
      auto page = run.batch.ctx.client->ListObjects(&input, run.batch.ctx.payerOptions());
      if (!page) return listFailed(page.error());
      doLog(Level::INFO, fmt::format("List objects in the bucket [{}] to delete successfully, cost [{}], request id [{}]",
                                     bucket, MillisSince(run.batch.ctx.clock, start), page->RequestId));
      for (const auto& c : page->Contents) {
        if (run.batch.reports.aborted()) return;
        if (IsFolder(c.Key)) continue;
        if (offer(g, fmt::format("Do you want delete object [{}] ? Please input (y/n) to confirm:", c.Key))) {
          submitDelete(g, c.Key, "");
        }
      }
      for (const auto& sub : page->CommonPrefixes) {
        if (run.batch.reports.aborted()) return;
        submitScan(sub, g);
      }
      if (!page->IsTruncated) {
        doLog(Level::INFO, fmt::format("List objects to delete finished, bucket [{}], folder [{}], marker [{}]", bucket,
                                       g->folder, input.Marker));
        return;
      }
      const std::string next = NextPageMarker(*page);
      if (!markers.advance(next)) {
        return listFailed(vltclient::Error::Client(assist::markerRepeatedText(bucket, input.Marker)));
      }
      input.Marker = next;
    }
  }

  void scanVersions(const std::shared_ptr<FolderGroup>& g) {
    auto input = FirstListingPage<vltclient::ListVersionsInput>(bucket, g->folder, true, run.batch.args.encodingType);
    assist::ListingMarkers markers(input.KeyMarker, input.VersionIdMarker);
    for (;;) {
      if (run.batch.reports.aborted()) return;
      const auto start = run.batch.ctx.clock.steady();
      auto page = run.batch.ctx.client->ListVersions(&input, run.batch.ctx.payerOptions());
      if (!page) return listFailed(page.error());
      doLog(Level::INFO, fmt::format("List versioning objects in the bucket [{}] to delete successfully, cost [{}], "
                                     "request id [{}]",
                                     bucket, MillisSince(run.batch.ctx.clock, start), page->RequestId));
      auto each = [&](const std::string& kind, const std::string& key, const std::string& vid) {
        if (run.batch.reports.aborted() || IsFolder(key)) return;
        if (offer(g, fmt::format("Do you want delete {} [{}] with version id [{}] ? Please input (y/n) to confirm:",
                                 kind, key, vid))) {
          submitDelete(g, key, vid);
        }
      };
      for (const auto& v : page->Versions) each("object", v.Key, v.VersionId);
      for (const auto& m : page->DeleteMarkers) each("marker", m.Key, m.VersionId);
      for (const auto& sub : page->CommonPrefixes) {
        if (run.batch.reports.aborted()) return;
        submitScan(sub, g);
      }
      if (!page->IsTruncated) break;
      if (!markers.advance(page->NextKeyMarker, page->NextVersionIdMarker)) {
        return listFailed(vltclient::Error::Client(assist::keyMarkerRepeatedText(bucket, input.KeyMarker)));
      }
      input.KeyMarker = page->NextKeyMarker;
      input.VersionIdMarker = page->NextVersionIdMarker;
    }
    doLog(Level::INFO, fmt::format("List versioning objects to delete finished, bucket [{}], folder [{}], marker [{}], "
                                   "versionIdMarker [{}]",
                                   bucket, g->folder, input.KeyMarker, input.VersionIdMarker));
  }
};

Submitted RmRun::scanSubmit(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                            progress::SingleBarChan& bar) {
  auto scanPool = std::make_shared<concurrent::NoChanPool>(int(std::max(1u, std::thread::hardware_concurrency())));
  RmScan scan{*this, bucket, pool, bar, scanPool};
  std::promise<void> done;
  auto root = std::make_shared<FolderGroup>();
  root->onDone = [&done] { done.set_value(); };
  scan.submitScan(prefix, root);
  scan.release(root);  // the root's own unit: the scan of the prefix holds the rest
  done.get_future().wait();
  scanPool->ShutDown();
  if (batch.reports.aborted()) {
    doLog(Level::ERROR,
          "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
  }
  return Submitted{scan.count.load(), scan.error};
}

common::Result<> RmRun::dropFolders(const std::string& bucket, const std::string& prefix) {
  return recursiveAction(
      batch, [&](concurrent::Pool& pool, progress::SingleBarChan& bar) { return scanSubmit(bucket, prefix, pool, bar); },
      fmt::format("\nList objects in the bucket [{}] to delete failed", bucket),
      [this] { return RecordStartWithHeaders(batch.reports, "version id"); }, true);
}

}  // namespace orvex::storagetool::commands::batch
