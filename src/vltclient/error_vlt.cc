/*
 * Fills a VltError from an XML or JSON error reply and wraps it as the library's common error.
 * Each decoder takes its own fields first, then hands the same document to BaseModel, whose result
 * ends the decoding.
 */
#include "vltclient/error_vlt.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "vltclient/json_reader.h"
#include "vltclient/xml_reader.h"

namespace orvex::vltclient {

std::string VltError::Error() const {
  return "vlt: service returned error: Status=" + Status + ", Code=" + Code + ", Message=" + Message +
         ", RequestId=" + RequestId + ", Indicator=" + Indicator + ".";
}

Result<void> VltError::decodeXml(const XmlNode& root) {
  if (auto ok = expectRoot(root, "Error"); !ok) return ok;
  Status = root.text("Status");
  Code = root.text("Code");
  Message = root.text("Message");
  Resource = root.text("Resource");
  HostId = root.text("HostId");
  Indicator = root.text("Indicator");
  return BaseModel::decodeXml(root);
}

Result<void> VltError::decodeJson(const nlohmann::json& doc) {
  auto take = [&](const char* key, std::string& field) {
    // An absent or non-string key leaves the field as it was.
    if (auto v = jsonText(doc, key)) field = *v;
  };
  take("Status", Status);
  take("code", Code);
  take("message", Message);
  take("Resource", Resource);
  take("HostId", HostId);
  take("Indicator", Indicator);
  return BaseModel::decodeJson(doc);
}

vltclient::Error ServiceError(VltError service) {
  // Built before the next line moves service away; call arguments have no fixed order of
  // evaluation.
  std::string text = service.Error();
  return vltclient::Error::Service(std::make_shared<const VltError>(std::move(service)), std::move(text));
}

}  // namespace orvex::vltclient
