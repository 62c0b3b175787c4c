// Temporary credentials kept in a configured profile so that calls made
// within their lifetime send no identity request: an exchanged or agency
// token, or assumed-role keys, stored encrypted in the profile's ssoAuth
// record (accessTokenResult or stsToken) with their expiry, beside a key
// that names what they were obtained for (operation, request body and the
// signing credentials, hashed). Another key, an expired record or a record
// within 60 seconds of its expiry is a miss.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/configuration.h"
#include "config/profile.h"
#include "model/context.h"

namespace orvex::cli {

// The configured profile a call's temporary credentials are kept in.
struct CredentialCache {
  config::Conf* conf = nullptr;
  std::string profileName;
};

// The cache of the profile named `profileName` in a configuration read from
// config.json; none for an in-memory configuration or a missing profile.
std::optional<CredentialCache> CacheOfConfiguredProfile(config::Conf* conf, std::string_view profileName);

// Hex digest naming one credential request: the operation, every body
// member (name and value) and the fingerprint of the signing credentials.
std::string CacheKey(std::string_view operation, const common::InputParams& body,
                     std::string_view sourceFingerprint);
// A digest of a profile's mode and stored credential texts (nothing is
// decrypted), so that new source credentials make a new key.
std::string SourceFingerprint(const config::Profile& source);

// A cached token for `key` that has more than 60 seconds left, put into
// `target` with SetToken; false on a miss or when it cannot be read back.
bool UseCachedToken(const CredentialCache& cache, std::string_view key, config::Profile& target);
// Keeps the token with its expiry (Unix seconds text) and saves config.json.
// A token without an expiry is not kept. A failed save is only traced.
void StoreCachedToken(const CredentialCache& cache, std::string_view key, std::string_view token,
                      std::string_view expiresAt);

// The same for access key, secret key and security token (into `target`
// with SetAkAndSk and SetSecToken, mode AKSK).
bool UseCachedAkSk(const CredentialCache& cache, std::string_view key, config::Profile& target);
void StoreCachedAkSk(const CredentialCache& cache, std::string_view key, std::string_view ak, std::string_view sk,
                     std::string_view securityToken, std::string_view expiresAt);

}  // namespace orvex::cli
