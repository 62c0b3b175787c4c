#include "storagetool/command/check_paths.h"

namespace orvex::storagetool::command {

std::string CheckRelativePrefix(const std::string& prefix, bool flat) {
  if (flat) return prefix.empty() || prefix.ends_with("/") ? prefix : prefix + "/";
  std::string trimmed = prefix;
  if (trimmed.ends_with("/")) trimmed.pop_back();
  const size_t at = trimmed.rfind('/');
  return at == std::string::npos ? "" : trimmed.substr(0, at + 1);
}

std::string CheckDestinationKey(const std::string& destination, const std::string& relativePrefix,
                                const std::string& sourceKey, bool flat) {
  std::string relative = sourceKey;
  if (!relativePrefix.empty()) {
    if (flat && sourceKey == relativePrefix) return "";
    if (sourceKey.find(relativePrefix) != std::string::npos) relative = sourceKey.substr(relativePrefix.size());
  }
  std::string head = destination;
  if (head.ends_with("/")) head.pop_back();
  if (relative.starts_with("/")) relative.erase(0, 1);
  std::string out = head + "/" + relative;
  if (out.starts_with("/")) out.erase(0, 1);
  return out;
}

}  // namespace orvex::storagetool::command
