// The identity centre's portal: the accounts and permission sets assigned to
// the signed-in user, and temporary credentials for one of them. Every
// request is a GET to https://<portal host><path> carrying the access token
// in the "Access-Token" header; failures are CONFIG_SSO_LOGIN_ERROR.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::sso {

// The portal host: identityCenterPortalUrl without a scheme in front.
std::string PortalHost();

// Name -> id (account name -> account id; permission-set name -> agency URN).
using NameMap = std::map<std::string, std::string>;

common::Result<NameMap> sendRequestForAccountId(std::string_view accessToken);
common::Result<NameMap> obtainAccountIdFromBody(const nlohmann::json& body);

common::Result<NameMap> sendRequestForPermissionSetName(std::string_view accessToken, std::string_view accountId);
common::Result<NameMap> obtainPermissionSetNameFromBody(const nlohmann::json& body);

// The "agency_credentials" object.
common::Result<nlohmann::json> sendRequestForStsToken(std::string_view accessToken, std::string_view accountId,
                                                      std::string_view agencyUrn);
common::Result<nlohmann::json> obtainStsTokenFromBody(const nlohmann::json& body);

}  // namespace orvex::sso
