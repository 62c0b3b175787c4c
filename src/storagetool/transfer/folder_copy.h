// Server-side copy of every object under a source prefix to a destination
// prefix, one object per worker while the listing goes on.
#pragma once

#include <functional>
#include <string>

#include "storagetool/transfer/copies.h"
#include "storagetool/transfer/folder_filters.h"

namespace orvex::storagetool::transfer {

// The destination key of `key`: the key without the relative prefix,
// joined to the destination prefix (one trailing "/" of it dropped) by one
// "/". Only that separator is added or dropped, so distinct source keys
// (p/k and p//k) keep distinct destinations (dest/k and dest//k).
std::string getCopyTaskParams(const std::string& key, const std::string& destinationPrefix,
                              const std::string& relativePrefix, bool strictUrl);

struct FolderCopyOptions {
  int jobs = 5;            // -j
  bool flat = false;       // -flat
  bool strictUrl = false;  // -strict-url
  FolderFilters filters;   // -include, -exclude, -timeRange, -mf, -f
  ObjectAttributes attributes;
  // Whether the command was aborted (the fast-fail rule): the listing stops
  // at the next object. May be empty.
  std::function<bool()> aborted;
  // Told the outcome of every object (may be empty).
  std::function<void(const std::string& from, const std::string& to, const Result<CopyOutcome>& outcome)> report;
  // Copies and reports one object in place of the engine: told the listed
  // object (size, entity tag, time, storage class), its destination key,
  // the folder's bar and rate limiter; returns whether it succeeded. May be
  // empty.
  std::function<bool(const command::MetaContext& listed, const std::string& from, const std::string& to,
                     progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter)>
      copyOne;
};

// With engine.crrClient the source is listed in its region and copyOne,
// which must be given, copies each object; the bar counts bytes and one
// limiter (rateLimitThreshold) holds every object of the folder.
// Error: "UncompeletedError" when the listing failed or any object failed.
Result<> copyDir(const Engine& engine, const std::string& sourceBucket, const std::string& sourcePrefix,
                 const std::string& destinationBucket, const std::string& destinationPrefix,
                 const FolderCopyOptions& options);

}  // namespace orvex::storagetool::transfer
