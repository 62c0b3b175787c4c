// Temporary credentials from the virtual server's instance-metadata service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "config/profile.h"

namespace orvex::cli {

// GETs qvmAgencyAKSKUrl (on a 401: one PUT to qvmApiTokenUrl for a metadata
// token, then the GET again with X-Metadata-Token) and stores access key,
// secret key and security token in `p`, which becomes an AK/SK profile.
common::Result<void> getQvmAgTempAKSK(config::Profile& p);
common::Result<void> getV2QvmAgTempAKSK(config::Profile& p);
// "credential" with the texts "access", "secret", "securitytoken".
common::Result<void> getAgCredFromResponse(const nlohmann::json& body, config::Profile& p);

// The three texts of an answer's "credential" object (empty texts pass);
// each missing or mistyped member is traced and fails with the message
// `failKey`, [OPENAPI_ERROR].
struct AgencyCredential {
  std::string access, secret, securityToken;
  std::optional<nlohmann::json> expiresAt;  // "expires_at" when present
  ~AgencyCredential();
};
common::Result<AgencyCredential> ReadAgencyCredential(const nlohmann::json& body, std::string_view failKey);

}  // namespace orvex::cli
