// The listing of a cloud folder that a folder move walks: page by page,
// each page's objects handed over while the listing goes on.
#pragma once

#include <functional>
#include <string>

#include "storagetool/framework/clock.h"
#include "vltclient/client.h"

namespace orvex::storagetool::commands::transfers {

struct ScanListing {
  std::string bucket;
  std::string root;          // the listing prefix of the whole run, named in the closing log line
  std::string actionName;    // "move": the word of the log lines
  std::string encodingType;  // "url" asks for url-encoded keys
  bool byFolder = false;     // -fs: the "/" delimiter, each sub-folder listed after its page's objects
  // The clock each page's cost is read on.
  const framework::Clock* clock = &framework::SystemClock();
};

// Lists `prefix` and hands every object to `visit` in listing order; a
// false answer (an aborted run) ends the listing without error, as does
// `aborted` before a page is asked for. The requests carry no
// request-payer header. Each page is logged at INFO, and the end of each
// prefix. A truncated page goes on after its last entry when the service
// names no next marker. Error: the first failed page's, of this prefix or
// of a sub-folder; what was handed over stays handed over.
vltclient::Result<> scanVltDirAndDoAction2(vltclient::VltClient& client, const ScanListing& listing,
                                           const std::string& prefix,
                                           const std::function<bool(const vltclient::Content&)>& visit,
                                           const std::function<bool()>& aborted);

}  // namespace orvex::storagetool::commands::transfers
