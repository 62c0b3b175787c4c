// Download of every object under a prefix into a local folder, one object
// per worker while the listing goes on. Keys never write outside the
// folder: a key with an empty, "." or ".." segment is refused.
#pragma once

#include <functional>
#include <string>

#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/folder_filters.h"
#include "storagetool/transfer/member_outcome.h"

namespace orvex::storagetool::transfer {

// The prefix cut from every key to form its local name, and the prefix
// listed. With `flat` both are the prefix with a "/" added; without it the
// listing prefix is the prefix and the cut one ends at its last "/" before
// the final element (empty when there is none).
struct RelativePrefix {
  std::string strip, listing;
};
RelativePrefix getRelativePrefix(bool flat, const std::string& prefix);

// The local path of `key` below `folder` (absolute, cleaned): a folder key
// may be the folder itself, a file key must lie below it. Error: "Cannot
// download the specified key [%s] in the bucket [%s]". An empty folder
// segment ("a//b") is refused too, unless skipCheckEmptyFolder is "true".
// A folder key whose object holds bytes (`listedSize` above 0) has none
// (requireEmptyFolderKey).
Result<std::string> localPathForKey(const TransferSettings& settings, const std::string& folder,
                                    const std::string& strip, const std::string& bucket, const std::string& key,
                                    int64_t listedSize);

// A key ending in "/" is downloaded as a local folder, which would drop
// whatever its object holds: such an object is refused. Error: "Cannot
// download the specified key [%s] in the bucket [%s], a folder key that
// holds [%d] bytes".
Result<> requireEmptyFolderKey(const std::string& bucket, const std::string& key, int64_t size);

struct FolderDownloadOptions {
  int jobs = 5;              // -j
  bool flat = false;         // -flat
  bool byFolder = false;     // -fs: listed folder by folder
  FolderFilters filters;     // -include, -exclude, -timeRange, -mf, -f
  // Whether the command was aborted (the fast-fail rule): the listing stops
  // at the next object. May be empty.
  std::function<bool()> aborted;
  // Told the outcome of every object the engine downloads itself, and the
  // failure of any object whose job threw (with downloadOne too, which
  // then recorded nothing). May be empty.
  std::function<void(const std::string& key, const std::string& path, const Result<DownloadOutcome>& outcome)> report;
  // Downloads, records and counts one object in place of the engine, on the
  // folder's bar and limiter: its key, its local path (or why the key has
  // none), the listing's size, entity tag and time; an aborted batch's
  // member is recorded by it too. May be empty (the engine downloads
  // itself and tells `report`).
  std::function<MemberOutcome(const std::string& key, const Result<std::string>& path, const assist::MetaContext& listed,
                    progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter)>
      downloadOne;
};

// Error: "UncompeletedError" when the listing failed or any object failed.
// An abort stops the listing with an ERROR line in the tool log.
Result<> downloadDir(const Engine& engine, const std::string& bucket, const std::string& prefix,
                     const std::string& folder, const FolderDownloadOptions& options);

}  // namespace orvex::storagetool::transfer
