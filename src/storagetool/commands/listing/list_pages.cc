/*
 * Works out how many entries to ask for per page, how many a page counted for, and which
 * sub-folders to enter. The functions keep no state: a caller passes `remaining` from one
 * PageLimit into the next call until `lastAllowed` is set.
 */
#include "storagetool/commands/listing/list_pages.h"

#include <algorithm>

namespace orvex::storagetool::commands::listing {

PageLimit handleListLimit(int64_t remaining, bool unbounded) {
  PageLimit out;
  if (unbounded || remaining <= 0) return out;
  // A page holds at most 1000 entries. A limit of 2500 gives pages of 1000, 1000 and 500, leaving
  // 1500, 500 and 0; the third is the last allowed.
  out.maxKeys = static_cast<int>(std::min<int64_t>(remaining, 1000));
  out.lastAllowed = remaining <= 1000;
  out.remaining = out.lastAllowed ? 0 : remaining - 1000;
  return out;
}

int64_t pageEntryCount(const vltclient::ListObjectsOutput& page, const std::string& prefix) {
  int64_t n = static_cast<int64_t>(page.Contents.size() + page.CommonPrefixes.size());
  if (std::find(page.CommonPrefixes.begin(), page.CommonPrefixes.end(), prefix) != page.CommonPrefixes.end()) --n;
  return n;
}

std::vector<std::string> subFoldersToWalk(const vltclient::ListObjectsOutput& page, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& p : page.CommonPrefixes) {
    if (p != prefix) out.push_back(p);
  }
  return out;
}

}  // namespace orvex::storagetool::commands::listing
