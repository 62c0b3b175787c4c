// Server-side copy of every object under a source prefix to a destination
// prefix, one object per worker while the listing goes on.
#pragma once

#include <functional>
#include <string>

#include "storagetool/transfer/copies.h"
#include "storagetool/transfer/folder_filters.h"

namespace orvex::storagetool::transfer {

// The destination key of `key`: the key less as many leading bytes as the
// relative prefix has when that prefix occurs in it, joined to the
// destination prefix (one trailing "/" of it dropped) by "/". Without
// `strictUrl` one leading "/" of the relative key and then of the result
// is dropped (an empty prefix gives the relative key); with it the
// relative key keeps its "/" and an empty prefix leaves it as it is, so
// p/k and p//k keep distinct destinations. Empty: the object is skipped.
std::string getCopyTaskParams(const std::string& key, const std::string& destinationPrefix,
                              const std::string& relativePrefix, bool strictUrl);

// One object of a folder copy, as the listing gave it.
struct FolderCopyMember {
  assist::MetaContext listed;   // size, entity tag, time, storage class
  std::string from, to;         // source and destination keys
  progress::SingleBarChan* bar = nullptr;
  std::shared_ptr<ratelimit::RateLimiter> limiter;  // the folder's (cross-region only)
  bool barCountsParts = false;  // the bar counts objects and parts, not bytes
};

// The source of a listed object as its copy on one endpoint needs it: the
// listing's figures, or, when the copy takes the source's own attributes (a
// multipart copy, or a metadata map), the source's metadata, which must
// still carry the listed entity tag. Errors: the read's, the source
// changed.
Result<assist::MetaContext> listedCopySource(const Engine& engine, const std::string& sourceBucket,
                                             const FolderCopyMember& member, const ObjectAttributes& attributes);

struct FolderCopyOptions {
  int jobs = 5;            // -j
  bool flat = false;       // -flat
  bool strictUrl = false;  // -strict-url
  FolderFilters filters;   // -include, -exclude, -timeRange, -mf, -f
  ObjectAttributes attributes;
  // Whether the command was aborted (the fast-fail rule): the listing stops
  // at the next object. May be empty.
  std::function<bool()> aborted;
  // Told the outcome of every object the engine copies itself, and the
  // failure of any object whose job threw (with copyOne too, which then
  // recorded nothing). May be empty.
  std::function<void(const std::string& from, const std::string& to, const Result<CopyOutcome>& outcome)> report;
  // Copies, records and counts one object in place of the engine; an
  // aborted batch's member is recorded by it too. Returns whether it
  // succeeded. On one endpoint the engine steps the bar for a copy in one
  // request; a multipart copy steps it by its parts. May be empty.
  std::function<bool(const FolderCopyMember& member)> copyOne;
};

// With engine.crrClient the source is listed in its region and copyOne,
// which must be given, copies each object; the bar counts bytes and one
// limiter (rateLimitThreshold) holds every object of the folder.
// Error: "UncompeletedError" when the listing failed or any object failed.
Result<> copyDir(const Engine& engine, const std::string& sourceBucket, const std::string& sourcePrefix,
                 const std::string& destinationBucket, const std::string& destinationPrefix,
                 const FolderCopyOptions& options);

}  // namespace orvex::storagetool::transfer
