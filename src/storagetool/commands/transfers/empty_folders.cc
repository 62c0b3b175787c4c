/*
 * Walks a folder tree with one listing task per folder on a thread pool and deletes the folder
 * objects from the bottom up. No task waits for another: each folder counts its own listing and
 * its direct sub-folders, and whichever thread brings that count to zero deletes the folder and
 * releases its parent. A failed listing marks its folder as kept, and the mark climbs with the
 * releases. The last release reaches an extra root node, which wakes the caller; the first error
 * seen becomes the result.
 */
#include "storagetool/commands/transfers/empty_folders.h"

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "storagetool/assist/listing_markers.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/concurrent/nochan_pool.h"
#include "storagetool/framework/object_task.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// One folder and what is still outstanding beneath it; the last release
// deletes the folder and releases its parent.
struct Folder {
  std::string prefix;
  // Children own their parent and not the other way round, so there is no cycle and a folder lives
  // until its last sub-folder is released.
  std::shared_ptr<Folder> parent;
  std::atomic<int64_t> outstanding{1};  // the folder's own listing
  std::atomic<bool> keep{false};        // a listing beneath it failed
  std::function<void()> onDone;         // the root's signal
};

class Cleaner {
 public:
  // hardware_concurrency may give 0 when the number is unknown; the pool still gets one thread.
  Cleaner(vltclient::VltClient& client, const EmptyFolderScan& scan, std::atomic<int64_t>& folders)
      : client_(client), scan_(scan), folders_(folders),
        pool_(int(std::max(1u, std::thread::hardware_concurrency()))) {}

  vltclient::Result<> run() {
    std::promise<void> done;
    // Names no folder: its prefix is not set, so release deletes nothing for it and only gives the
    // signal.
    auto root = std::make_shared<Folder>();
    root->onDone = [&done] { done.set_value(); };
    submit(scan_.prefix, root);
    // Gives up the root's initial count, and only after submit has added its own; the other way
    // round the count would hit zero at once and end the wait before any listing.
    release(root);
    done.get_future().wait();
    // Running listings submit further ones, so the pool is shut down only after the root has
    // signalled that none is left.
    pool_.ShutDown();
    std::lock_guard lock(mu_);
    if (error_) return vltclient::Fail(*error_);
    return {};
  }

 private:
  void submit(const std::string& prefix, const std::shared_ptr<Folder>& parent) {
    auto folder = std::make_shared<Folder>();
    folder->prefix = prefix;
    folder->parent = parent;
    // Counted before the task is queued; a quick sub-folder could otherwise be released first and
    // let the parent go too early.
    ++parent->outstanding;
    pool_.ExecuteFunc([this, folder] {
      // A listing that throws fails as a refused one does; the folder is
      // released whatever happened, or the run would wait for it forever.
      concurrent::RunCatching([&] { list(folder); }, [&](const std::string& failure) {
        failed(vltclient::Error::Client(failure));
        folder->keep = true;
      });
      release(folder);
    });
  }

  void list(const std::shared_ptr<Folder>& folder) {
    auto in = framework::FirstListingPage<vltclient::ListObjectsInput>(scan_.bucket, folder->prefix, true,
                                                                      scan_.encodingType);
    assist::ListingMarkers markers;
    for (;;) {
      const auto start = scan_.clock->steady();
      auto page = client_.ListObjects(&in, scan_.options);
      if (!page) {
        // Sub-folders from earlier pages are already submitted and go on; only this folder and
        // those above it are kept.
        failed(page.error());
        folder->keep = true;
        return;
      }
      doLog(Level::INFO, fmt::format("List objects in the bucket [{}] to delete successfully, cost [{}], request id [{}]",
                                     scan_.bucket, MillisSince(*scan_.clock, start), page->RequestId));
      for (const std::string& sub : page->CommonPrefixes) {
        // A sub-folder equal to the listed prefix would be listed forever.
        if (sub != folder->prefix) submit(sub, folder);
      }
      if (!page->IsTruncated) {
        doLog(Level::INFO, fmt::format("List objects to delete finished, bucket [{}], folder [{}], marker [{}]",
                                       scan_.bucket, folder->prefix, in.Marker));
        return;
      }
      const std::string next = NextPageMarker(*page);
      // A repeated marker would bring the same pages again without end, so the listing stops here
      // as failed.
      if (!markers.advance(next)) {
        failed(vltclient::Error::Client(assist::markerRepeatedText(scan_.bucket, in.Marker)));
        folder->keep = true;
        return;
      }
      in.Marker = next;
    }
  }

  void release(const std::shared_ptr<Folder>& folder) {
    // The decrement is atomic, so exactly one thread sees zero. For p/ with p/a/ and p/b/ the
    // count goes from 1 to 3 and falls to 0 once its listing and both sub-folders are done.
    if (--folder->outstanding != 0) return;
    const bool keep = folder->keep.load();
    // A start prefix "p" is listed but is no folder object, so only the folders found under it are
    // deleted.
    if (!keep && folder->prefix.ends_with("/")) {
      // Counted before the delete, so refused folders are included.
      ++folders_;
      // A refusal is only logged; a delete that throws is the run's failure.
      concurrent::RunCatching([&] { remove(folder->prefix); },
                              [&](const std::string& failure) { failed(vltclient::Error::Client(failure)); });
    }
    if (folder->parent) {
      // Set before the parent is released, because the last release reads it. If the listing of
      // p/a/x/ fails, p/a/ and p/ stay while p/b/ still goes.
      if (keep) folder->parent->keep = true;
      release(folder->parent);
    } else if (folder->onDone) {
      folder->onDone();
    }
  }

  void remove(const std::string& prefix) {
    vltclient::DeleteObjectInput in;
    in.Bucket = scan_.bucket;
    in.Key = prefix;
    auto gone = client_.DeleteObject(&in, scan_.options);
    if (gone) {
      doLog(Level::INFO, fmt::format("Delete source key [{}] in the bucket [{}] successfully - request id [{}]", prefix,
                                     scan_.bucket, gone->RequestId));
      return;
    }
    // A refusal neither becomes the run's error nor sets `keep`, so the folders above are still
    // tried.
    const ErrorInfo info = getErrorInfo(gone.error());
    doLog(Level::INFO, fmt::format("Delete source key [{}] in the bucket [{}] failed - status [{}] - error code [{}] - "
                                   "error message [{}] - request id [{}]",
                                   prefix, scan_.bucket, info.status, info.code, info.message, info.requestId));
  }

  void failed(const vltclient::Error& error) {
    // Several pool threads may fail at once; the first to get the lock sets the error and later
    // ones are dropped.
    std::lock_guard lock(mu_);
    if (!error_) error_ = error;
  }

  vltclient::VltClient& client_;
  const EmptyFolderScan& scan_;
  std::atomic<int64_t>& folders_;
  concurrent::NoChanPool pool_;
  std::mutex mu_;
  std::optional<vltclient::Error> error_;
};

}  // namespace

vltclient::Result<> cleanEmptyDir(vltclient::VltClient& client, const EmptyFolderScan& scan,
                                  std::atomic<int64_t>& folders) {
  // The Cleaner holds references to all three arguments, which is enough because run returns only
  // after the pool is shut down.
  return Cleaner(client, scan, folders).run();
}

}  // namespace orvex::storagetool::commands::transfers
