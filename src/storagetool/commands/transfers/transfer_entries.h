// Page entries that several transfer commands show in the same words.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::transfers {

struct TransferEntries {
  framework::OptionSpec dryRun, link, fr, crr, vlength, vmd5, meta, acl, sc, include, exclude, at, timeRange, mf, arcDir, snapshot;
  // In the words of cp and check: "upload, download or copy".
  framework::OptionSpec copyJobs, copyParts, copyOutput;
};
const TransferEntries& Entries();

}  // namespace orvex::storagetool::commands::transfers
