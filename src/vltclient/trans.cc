/*
 * Builds ready-made translations for operations that set up their request parts directly, and
 * holds two dialect helpers, for prefixed headers and for storage class words, both steered by
 * `isVlt`.
 */
#include "vltclient/trans.h"

#include "vltclient/log.h"

namespace orvex::vltclient {

TransResult DefaultSerializable::trans(bool) const { return TransResult{params, headers, data, std::nullopt}; }

const DefaultSerializable& defaultSerializable() {
  static const DefaultSerializable kEmpty;
  return kEmpty;
}

DefaultSerializable subResource(const std::string& name) { return DefaultSerializable(QueryParams{{name, ""}}); }

void setHeaders(HeaderMap& headers, const std::string& name, std::vector<std::string> values, bool isVlt) {
  headers[HeaderPrefix(isVlt) + name] = std::move(values);
}

std::string transStorageClass(const std::string& storageClass, bool isVlt) {
  if (isVlt) return storageClass;
  if (storageClass == storage_class::kWarm) return "STANDARD_IA";
  if (storageClass == storage_class::kCold) return "GLACIER";
  // Only a warning: the word is still returned unchanged, as are STANDARD and DEEP_ARCHIVE.
  if (storageClass == storage_class::kIntelligentTiering) {
    doLog(LEVEL_WARN, "Intelligent tiering supports only VLT signature.");
  }
  return storageClass;
}

}  // namespace orvex::vltclient
