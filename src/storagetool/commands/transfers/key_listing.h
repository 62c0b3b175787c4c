// Every key under a destination prefix, for the delete phase: paged,
// capped, and never ended early by a page that lacks its next marker.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "vltclient/client.h"

namespace orvex::storagetool::commands::transfers {

struct KeyListingOptions {
  std::string encodingType;  // "url" asks for url-encoded keys
  bool posix = false;        // -fs: list folder by folder with the "/" delimiter
  std::string payer;         // request-payer header; empty: none
};

struct ListedKeys {
  std::set<std::string> keys;  // full keys under the prefix
  int64_t listed = 0;          // entries the pages held
};

// Lists `prefix` ("/" appended unless empty) page by page. A truncated
// page goes on after its last key or common prefix when it has no next
// marker; a page that cannot move on, or a prefix past 1000 follow-up
// pages, ends that prefix with a WARN line. Errors: the first failed
// page's, "vlt object count %d exceeds maxSyncNumbers %d".
vltclient::Result<ListedKeys> vltListAllKeys(vltclient::VltClient& client, const std::string& bucket,
                                             const std::string& prefix, const KeyListingOptions& options);

}  // namespace orvex::storagetool::commands::transfers
