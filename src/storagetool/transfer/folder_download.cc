/*
 * Downloads the objects under a prefix into a local folder, mapping keys to paths that must stay
 * within it. downloadDir gets the listing prefix and the part to strip from getRelativePrefix,
 * builds a path with localPathForKey, applies filters and confirmation through wanted, and queues
 * a job. A refused key carries its error into the job, where it counts as a failure. Jobs share
 * the bar, the rate limiter and the failure count; totals are published after the walk, and the
 * pool is shut down before the outcome is read.
 */
#include "storagetool/transfer/folder_download.h"

#include <atomic>

#include <fmt/format.h>

#include "storagetool/assist/object_meta.h"
#include "storagetool/assist/paths.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/listing.h"

namespace orvex::storagetool::transfer {

namespace {

// Splits at slashes and refuses the segments . and .., segments of spaces alone and, unless
// allowed, empty ones. The loop runs while start <= size so that a/ still yields its empty last
// segment, which passes; a//b is refused at its middle segment, and a name such as ..x is
// accepted.
bool hasUnsafeSegment(std::string_view key, bool emptySegmentsAllowed) {
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('/', start);
    if (end == std::string_view::npos) end = key.size();
    std::string_view segment = key.substr(start, end - start);
    bool last = end == key.size();
    // A trailing "/" ends a folder key; every other empty segment is a hole.
    if ((segment.empty() && !last && !emptySegmentsAllowed) || segment == "." || segment == "..") return true;
    if (!segment.empty() && segment.find_first_not_of(' ') == std::string_view::npos) return true;
    start = end + 1;
  }
  return false;
}

// A bare prefix test would take /tmp/ab for a child of /tmp/a, so the byte after the folder must
// be a slash, unless the folder ends in one, as / does. A folder is not below itself, and the
// folder must not be empty, since back() needs a character.
bool isBelow(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (folder.back() == '/' || path[folder.size()] == '/');
}

// A refused key is still handed on so that it is recorded.
bool wanted(const vltclient::Content& entry, const std::string& path, const std::string& bucket,
            const FolderFilters& filters) {
  if (!filters.takesObject(entry.Key, unixSecondsOf(entry.LastModified))) return false;
  // Folder objects are never asked for; with -f nothing is.
  return entry.Key.ends_with("/") || filters.force ||
         filters.confirmed(fmt::format(
             "Do you want download key [{}] in the bucket [{}] to [{}] ? Please input (y/n) to confirm:", entry.Key,
             bucket, path));
}

}  // namespace

// The first result is what to strip from keys, the second what to list. Flat, a/b gives a/b/ for
// both. Otherwise a/b and a/b/ both strip a/, so that the last folder name b is kept, and the
// listing prefix stays as given. Without an inner slash, as in abc, nothing is stripped.
RelativePrefix getRelativePrefix(bool flat, const std::string& prefix) {
  if (flat) {
    std::string p = prefix.empty() || prefix.back() == '/' ? prefix : prefix + "/";
    return {p, p};
  }
  std::string_view body = prefix;
  if (!body.empty() && body.back() == '/') body.remove_suffix(1);
  size_t slash = body.rfind('/');
  return {slash == std::string_view::npos ? "" : std::string(body.substr(0, slash + 1)), prefix};
}

// A local folder has nowhere to put content, so a key ending in a slash is refused as soon as it
// holds a byte.
Result<> requireEmptyFolderKey(const std::string& bucket, const std::string& key, int64_t size) {
  if (!key.ends_with("/") || size <= 0) return {};
  return Fail(TransferError::Plain(fmt::format(
      "Cannot download the specified key [{}] in the bucket [{}], a folder key that holds [{}] bytes", key, bucket, size)));
}

Result<std::string> localPathForKey(const TransferSettings& settings, const std::string& folder,
                                    const std::string& strip, const std::string& bucket, const std::string& key,
                                    int64_t listedSize) {
  auto refused = [&] {
    return Fail(TransferError::Plain(fmt::format("Cannot download the specified key [{}] in the bucket [{}]", key, bucket)));
  };
  if (auto empty = requireEmptyFolderKey(bucket, key, listedSize); !empty) return Fail(empty.error());
  std::string_view relative = key;
  if (relative.starts_with(strip)) relative.remove_prefix(strip.size());
  // The leading slash needs its own test: with skipCheckEmptyFolder set, an empty first segment
  // passes the segment check.
  if (hasUnsafeSegment(relative, settings.skipCheckEmptyFolder) || relative.starts_with("/")) return refused();
  std::string normalizedBase;
  std::string_view base = folder;
  // normalizedBase is declared outside this branch because base becomes a view into it and is used
  // until the end.
  if (!assist::IsNormalFilePath(folder)) base = normalizedBase = assist::NormalizeFilePath(folder);
  std::string path;
  path.reserve(base.size() + 1 + relative.size());
  path += base;
  path += '/';
  path += relative;
  if (!assist::IsNormalFilePath(path)) path = assist::NormalizeFilePath(path);
  bool folderKey = key.ends_with("/");
  // Equality is accepted for a folder key such as p/ with the strip p/, whose relative part is
  // empty; a file key that collapses onto the folder is refused.
  if (path == base ? !folderKey : !isBelow(path, base)) return refused();
  return path;
}

Result<> downloadDir(const Engine& engine, const std::string& bucket, const std::string& prefix,
                     const std::string& folder, const FolderDownloadOptions& options) {
  RelativePrefix rp = getRelativePrefix(options.flat, prefix);
  auto limiter = createRateLimiter(engine.settings());
  auto bar = progress::NewBar(engine.settings().showProgressBar, engine.counters());
  bar->SetBytes(true);
  bar->SetTemplate(
      R"({{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} {{counter . "stream"}} {{crtime . "stream" }})");
  // Bar units: a file's bytes, 1 for an empty file or a folder object.
  std::atomic<int64_t> failed{0}, objects{0}, bytes{0}, units{0};
  // Declared after the bar and the counters that the jobs point to, so it is destroyed before
  // them.
  concurrent::RoutinePool pool(std::max(options.jobs, 1), engine.settings().jobsCacheCount);
  std::optional<TransferError> listingError;
  if (options.filters.force) bar->Start();

  bool stopped = false;
  auto listed = walkObjects(engine, engine.client(), bucket, rp.listing, [&](const vltclient::Content& entry) {
    if (options.aborted && options.aborted()) {
      stopped = true;
      return false;
    }
    // The local path is not looked at here: its download looks at it when
    // the object is placed, and a path that is not there, the usual case,
    // is no warning.
    auto path = localPathForKey(engine.settings(), folder, rp.strip, bucket, entry.Key, entry.Size);
    if (!wanted(entry, path ? *path : "", bucket, options.filters)) return true;
    assist::MetaContext meta = assist::metaContextOf(entry);
    objects += 1;
    if (!entry.Key.ends_with("/")) bytes += entry.Size;
    // A 100-byte file adds 100 to both sums; an empty file or a folder object adds 1 unit and no
    // bytes, so the bar's total can exceed the stream total.
    units += entry.Key.ends_with("/") || entry.Size <= 0 ? 1 : entry.Size;
    // path is moved into the job, so wanted has to read it first; key and meta are the job's own
    // because it may run after this callback has returned.
    auto job = [&engine, &bucket, &options, &failed, barPtr = bar.get(), limiter, key = entry.Key,
                path = std::move(path), meta = std::move(meta)]() -> std::any {
      concurrent::RunCatching([&] {
        // The callback receives the path result unopened, a refusal included, and report is not
        // called once it has returned. An outcome other than Failed or Done changes neither the
        // failure count nor the bar here.
        if (options.downloadOne) {
          const MemberOutcome result = options.downloadOne(key, path, meta, barPtr, limiter);
          if (result == MemberOutcome::Failed) failed += 1;
          // An empty file moved no byte: its one step.
          else if (result == MemberOutcome::Done && !key.ends_with("/") && meta.Size <= 0 && barPtr) barPtr->Send64(1);
          return;
        }
        Result<DownloadOutcome> outcome = [&]() -> Result<DownloadOutcome> {
          // Queued before the batch was aborted: recorded, never sent.
          if (options.aborted && options.aborted()) return Fail(AbortError());
          if (!path) return Fail(path.error());
          if (key.ends_with("/")) return downloadFolderObject(*path, barPtr);
          const Engine one = engine.forObject(
              fmt::format("{}, vlt://{}/{} --> {}", engine.settings().sizeText(meta.Size), bucket, key, *path));
          if (meta.Size >= engine.settings().bigfileThreshold)
            return downloadBigFile(one, bucket, key, "", *path, meta, barPtr, limiter);
          return downloadSmallFile(one, bucket, key, "", *path, meta, barPtr, limiter);
        }();
        // Folder objects are left out because downloadFolderObject was handed the bar; an empty
        // file that failed takes no step.
        if (!outcome) failed += 1;
        else if (!key.ends_with("/") && meta.Size <= 0 && barPtr) barPtr->Send64(1);
        if (options.report) options.report(key, path ? *path : "", outcome);
      }, [&](const std::string& failure) {
        // An unexpected failure (out of memory, say) fails the object too.
        failed += 1;
        if (options.report) options.report(key, path ? *path : "", Fail(TransferError::Plain(failure)));
      });
      return {};
    };
    if (auto submitted = pool.Submit(std::move(job)); !submitted) {
      listingError = TransferError::Of(submitted.error());
      return false;
    }
    return true;
  }, options.byFolder, {"List objects from bucket [{}] to download successfully, cost [{}], request id [{}]",
                        "List objects with prefix to download finished, bucket [{}], prefix [{}], marker [{}]"});
  if (!listed) listingError = listed.error();
  if (stopped) logScanAborted(engine.sink());
  engine.doLog(Level::INFO, fmt::format("Number of objects to download [{}], total size to download [{}(B)]",
                                        objects.load(), bytes.load()));
  engine.counters().TotalCount = objects.load();
  engine.counters().TotalStream = bytes.load();
  bar->SetTotalCount(units.load());
  // Questions and the bar would share the console: without -f it waits.
  if (!options.filters.force) bar->Start();
  // Queued jobs may still add to failed, so it is read after the shutdown.
  pool.ShutDown();
  bar->WaitToFinished();
  if (listingError) {
    return Fail(listingFailure(engine.sink(), *listingError,
                               fmt::format("List objects from bucket [{}] to download failed", bucket)));
  }
  if (failed.load() > 0) return Fail(UncompletedError());
  return {};
}

}  // namespace orvex::storagetool::transfer
