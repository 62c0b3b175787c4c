// What a profile keeps of single sign-on: the user's settings and the cached
// state of the last login (client registration, access token, temporary
// credentials). Token values are held in their stored form (see Profile).
#pragma once

#include <optional>
#include <string>

namespace orvex::config {

struct SsoParam {
  std::string StartUrl;           // "startUrl"
  std::string SsoRegion;          // "ssoRegion"
  std::string AccountName;        // "accountName"
  std::string PermissionSetName;  // "permissionSetName"
  bool operator==(const SsoParam&) const = default;
};

// The client registration made with the OIDC service.
struct ClientIdAndSecret {
  std::string ClientId;      // "clientId"
  std::string ClientSecret;  // "clientSecret": always stored encrypted
  std::string ExpiresAt;     // "expiresAt": Unix seconds, decimal text
  bool operator==(const ClientIdAndSecret&) const = default;
};

struct AccessTokenResult {
  std::string AccessToken;  // "accessToken": stored form
  std::string ExpiresAt;    // "expiresAt": Unix seconds, decimal text
  bool operator==(const AccessTokenResult&) const = default;
};

// Temporary credentials bought with the access token.
struct StsToken {
  std::string AccessKeyId;      // stored form
  std::string SecretAccessKey;  // stored form
  std::string SecurityToken;    // stored form
  std::string ExpiresAt;        // Unix seconds, decimal text
  bool operator==(const StsToken&) const = default;
};

struct SsoAuth {
  std::optional<config::ClientIdAndSecret> ClientIdAndSecret;  // "clientIdAndSecret"
  std::optional<config::AccessTokenResult> AccessTokenResult;  // "accessTokenResult"
  std::string AccountId;                               // "accountId"
  std::string AgencyUrn;                               // "agencyUrn"
  std::optional<config::StsToken> StsToken;                   // "stsToken"
  bool operator==(const SsoAuth&) const = default;
};

// A registration is usable while its id and secret are set and it expires
// more than 300 seconds from now (`nowSeconds`, Unix time).
bool IsClientIdAndSecretValid(const std::optional<ClientIdAndSecret>& reg, long long nowSeconds);
bool IsClientIdAndSecretValid(const std::optional<ClientIdAndSecret>& reg);

}  // namespace orvex::config
