// The service error: what a reply with status 300 or above says.
#pragma once

#include <string>

#include "vltclient/client_error.h"
#include "vltclient/model_base.h"

namespace orvex::vltclient {

// From the "Error" document (or its JSON form) and the reply's headers.
struct VltError : BaseModel {
  std::string Status;  // the status line text, "404 Not Found"
  std::string Code;
  std::string Message;
  std::string Resource;
  std::string HostId;
  std::string Indicator;

  // The "Error" document; fails on any other root.
  Result<void> decodeXml(const XmlNode& root) override;
  // The JSON form, keys matched without regard to letter case.
  Result<void> decodeJson(const nlohmann::json& doc) override;

  // "vlt: service returned error: Status=..., Code=..., Message=..., RequestId=..., Indicator=...."
  std::string Error() const;
};

// The storage library's error carrying `service`.
vltclient::Error ServiceError(VltError service);

}  // namespace orvex::vltclient
