// share-ls: lists what an authorization code gives access to, through its
// signed URL and without credentials.
#pragma once

#include <string>

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::share {

extern const framework::CommandSpec kShareLs;

// The URL prefix shared by every page of a listing over `signedUrl`: the
// bucket path, the signature parameters, then "delimiter=/&" with `dir`
// and "prefix=%s&" (a "/" added under `dir`) for a non-empty prefix.
std::string constructListObjectsUrl(const std::string& signedUrl, bool dir, const std::string& prefix);

// The page sizes of one run with -limit: pages of 1000 up to the limit, the
// last one smaller; 0 for no limit. Test seam of the page loop.
int64_t pageSize(int64_t& remaining, bool& last);

}  // namespace orvex::storagetool::commands::share
