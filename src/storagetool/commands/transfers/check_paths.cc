#include "storagetool/commands/transfers/check_paths.h"

#include "storagetool/transfer/folder_copy.h"

namespace orvex::storagetool::commands::transfers {

std::string CheckDestinationKey(const std::string& destination, const std::string& relativePrefix,
                                const std::string& sourceKey, bool flat) {
  // A -flat walk's own folder object has nothing to be compared with.
  if (flat && !relativePrefix.empty() && sourceKey == relativePrefix) return "";
  return transfer::getCopyTaskParams(sourceKey, destination, relativePrefix, false);
}

}  // namespace orvex::storagetool::commands::transfers
