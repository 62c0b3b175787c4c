/*
 * Looks a key up exactly first and scans for another letter case only when that finds nothing.
 */
#include "vltclient/json_reader.h"

#include <strings.h>

namespace orvex::vltclient {

std::optional<std::string> jsonText(const nlohmann::json& doc, std::string_view key) {
  if (!doc.is_object()) return std::nullopt;
  const nlohmann::json* found = nullptr;
  if (auto it = doc.find(std::string(key)); it != doc.end()) {
    found = &*it;
  } else {
    for (auto it2 = doc.begin(); it2 != doc.end(); ++it2) {
      if (it2.key().size() == key.size() && strncasecmp(it2.key().data(), key.data(), key.size()) == 0) {
        found = &*it2;
        break;
      }
    }
  }
  // An exact match that is not a string gives none, even if another spelling holds one.
  if (!found || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace orvex::vltclient
