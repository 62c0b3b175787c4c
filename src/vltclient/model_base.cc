#include "vltclient/model_base.h"

#include <nlohmann/json.hpp>

#include "vltclient/json_reader.h"
#include "vltclient/xml_reader.h"

namespace orvex::vltclient {

const std::string& firstHeader(const HeaderMap& headers, std::string_view name) {
  static const std::string kEmpty;
  auto it = headers.find(name);
  if (it == headers.end() || it->second.empty()) return kEmpty;
  return it->second.front();
}

bool hasHeader(const HeaderMap& headers, std::string_view name) {
  auto it = headers.find(name);
  return it != headers.end() && !it->second.empty();
}

Result<void> BaseModel::decodeXml(const XmlNode& root) {
  if (XmlNode id = root.child("RequestId")) RequestId = id.text();
  return {};
}

Result<void> BaseModel::decodeJson(const nlohmann::json& doc) {
  if (auto id = jsonText(doc, "request_id")) RequestId = *id;
  return {};
}

}  // namespace orvex::vltclient
