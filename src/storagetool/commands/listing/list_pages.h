// The paging arithmetic of object listings, apart from the requests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vltclient/model_object.h"

namespace orvex::storagetool::commands::listing {

// One page's maximum under a remaining limit. `maxKeys` 0 means no maximum;
// `lastAllowed` ends the listing after this page; `remaining` is what is
// left for the pages after it.
struct PageLimit {
  int maxKeys = 0;
  bool lastAllowed = false;
  int64_t remaining = 0;
};
// With `unbounded` (-fs, -du) or a limit of 0 or less every page is fetched
// in full.
PageLimit handleListLimit(int64_t remaining, bool unbounded);

// The entries a page adds to the running count: its objects and its common
// prefixes, less the prefix that repeats the listed one.
int64_t pageEntryCount(const vltclient::ListObjectsOutput& page, const std::string& prefix);

// The sub-folders a file-system walk descends into: the page's common
// prefixes but the listed prefix itself, which would be walked forever.
std::vector<std::string> subFoldersToWalk(const vltclient::ListObjectsOutput& page, const std::string& prefix);

}  // namespace orvex::storagetool::commands::listing
