// The copy branch of cp and sync, and the download source of cp and sync.
#pragma once

#include <string>

#include "storagetool/commands/transfers/transfer_run.h"

namespace orvex::storagetool::commands::transfers {

// The limits without -crr ("Error: The max jobs for copy is %d" / "Error:
// The max parallel for copy is %d" above 10000), the checked copy
// arguments, the parent folders of the destination, then one object (cp
// without -r) or the whole prefix. Without -crr the two buckets must share
// a location.
common::Result<> doCopy(TransferRun& run, const std::string& source, const std::string& destination);

// A download source split into bucket and key. InvalidArgsError after the
// split's error or "Error: Cannot download from [%s], the url contains
// empty folder" (not with the run's skipCheckEmptyFolder).
common::Result<framework::BucketAndKey> downloadSource(const TransferRun& run, const std::string& source);

}  // namespace orvex::storagetool::commands::transfers
