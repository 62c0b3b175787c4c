// The lookup order every metadata list follows. Online: a fresh cache file,
// else the remote sources, else an expired cache file, which is then
// re-stamped as fresh and used with a tip. Offline: the cache file of any
// age, else the offline package's origin files.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/console.h"
#include "common/errors.h"
#include "common/messages.h"
#include "resource/file_cache.h"

namespace orvex::resource {

template <class List>
struct ListLookup {
  std::string_view kind;
  std::string path;                                 // the cache file
  std::function<bool(const List&)> usable;          // a cached copy may be used
  std::function<bool(const List&)> present;         // an expired copy may stand in
  std::function<common::Result<List>()> fetch;      // remote sources, or origin files offline
  std::function<void(List&)> refresh;               // writes a fetched list to the cache
  std::string_view tipKey;                          // warning when an expired copy is used
};

template <class List>
struct LookupResult {
  List list;
  bool fromCache = false;
};

template <class List>
common::Result<LookupResult<List>> OnlineLookup(const ListLookup<List>& spec) {
  List cached;
  FileCache cache{CacheType(spec.kind), spec.path, &cached, false, 0};
  bool loaded = cache.Load().has_value();
  if (loaded && !cache.IsExpired() && spec.usable(cached)) return LookupResult<List>{std::move(cached), true};
  auto remote = spec.fetch();
  if (remote) {
    spec.refresh(*remote);
    return LookupResult<List>{std::move(*remote), false};
  }
  if (loaded && cache.IsExpired()) {
    cache.Valid = true;
    cache.Write();
    if (spec.present(cached)) {
      common::CLIDebug(remote.error().GetErrorMessage());
      common::Warnln(common::GetMessage(spec.tipKey));
      return LookupResult<List>{std::move(cached), true};
    }
  }
  return common::Fail(remote.error());
}

// Offline: the cached copy of any age when usable, else the origin reader
// (which writes the cache itself).
template <class List>
common::Result<LookupResult<List>> OfflineLookup(const ListLookup<List>& spec) {
  List cached;
  FileCache cache{CacheType(spec.kind), spec.path, &cached, false, 0};
  if (cache.Load() && spec.usable(cached)) return LookupResult<List>{std::move(cached), true};
  auto origin = spec.fetch();
  if (!origin) return common::Fail(origin.error());
  return LookupResult<List>{std::move(*origin), false};
}

}  // namespace orvex::resource
