// One named credential profile of config.json and the accessors that keep its
// credentials encrypted under the work key of the configuration it is bound to.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "config/boxed.h"
#include "config/custom_value.h"
#include "config/secret_bytes.h"
#include "config/sso_records.h"
#include "util/dea.h"

namespace orvex::config {

class configuration;

// Plain access key, secret key and security token.
struct AkSkToken {
  SecretBytes Ak;
  SecretBytes Sk;
  SecretBytes SecurityToken;
};

class Profile {
 public:
  // Fields in the order of the file.
  std::string ProfileName;       // "name"
  std::string AuthMode;          // "mode": AKSK, token, agency, qvmAgency, SSO, AssumeRole
  std::string AccessKeyId;       // stored form
  std::string SecretAccessKey;   // stored form
  std::string SecurityToken;     // stored form
  std::string XAuthToken;        // stored form; written when not empty
  std::string ExpiresAt;         // kept as read; written when not empty
  std::string Region;
  std::string ProjectId;         // plain
  std::string DomainId;          // plain
  std::string SkipSecureVerify = "false";
  long long ReadTimeout = 0;     // seconds; 0 = unset (10)
  long long ConnectTimeout = 0;  // seconds; 0 = unset (5)
  long long RetryCount = 0;      // 0..5
  std::string AgencyDomainId;
  std::string AgencyDomainName;
  std::string AgencyName;
  std::string SourceProfile;
  // The members most profiles leave out are kept apart, so that a file of
  // many profiles stays small in memory.
  Boxed<Customs> CustomParam;             // written when not empty
  Boxed<config::SsoParam> SsoParam;       // written when present
  Boxed<config::SsoAuth> SsoAuth;         // written when present
  std::string AuthType;                 // "derivedSign" or empty; written when not empty

  Profile() = default;
  // A new profile of that name: SkipSecureVerify "false", nothing else set.
  explicit Profile(std::string name) : ProfileName(std::move(name)) {}

  // --- binding -----------------------------------------------------------
  // Binds the profile to `conf`, whose algorithm, work key, nonce and
  // authEncrypt the accessors use. The configuration must outlive the binding.
  void SetConfiguration(configuration* conf);
  configuration* GetConfiguration() const { return config_; }
  // Binds the profile to a new private, never-saved configuration with a fresh
  // work key and nonce of `dea` (temporary credentials of one run).
  // Errors: the key generation error, [CLI_ERROR]; the profile stays as it was.
  common::Result<void> SetKeyAndNonceByDea(util::Dea dea, std::string_view authEncrypt);

  // --- setters with checks (`name` is the parameter as typed, for messages) --
  // Non-empty value: a decimal integer (else PARAMETER_CONVERSION_ERROR, untagged);
  // empty value: 10 (5) when unset, else unchanged.
  common::Result<void> setReadTimeout(std::string_view name, std::string_view value);
  common::Result<void> setConnectTimeout(std::string_view name, std::string_view value);
  // Non-empty value: 0..5 (PARAM_OUT_OF_RANGE_ERROR, [USE_ERROR]); empty: unchanged.
  common::Result<void> SetRetryCount(std::string_view name, std::string_view value);
  // "true"/"false" exactly; "true" with `ask` asks the user first and stores
  // "false" after a no. A failed read is returned.
  common::Result<void> SetSkpSecureVerify(std::string_view name, std::string_view value, bool ask);
  common::Result<void> SetProjectId(std::string_view name, std::string_view value);
  common::Result<void> SetDomainId(std::string_view name, std::string_view value);
  // A mode the edition accepts (exact case); empty: unchanged.
  common::Result<void> SetAuthMode(std::string_view name, std::string_view value);
  // Decrypts ProjectId of an old file layout; empty stays empty.
  common::Result<SecretBytes> GetProjectId() const;

  // --- credential accessors ----------------------------------------------
  // Each setter stores the plain input encrypted (base64 of the cipher text),
  // or as it is when the bound configuration's authEncrypt is exactly "false".
  // Empty input leaves the field unchanged, except SetSecToken, which clears it.
  common::Result<void> SetAkAndSk(std::string_view akName, std::string_view skName,
                                  std::string_view ak, std::string_view sk);
  common::Result<void> setAK(std::string_view name, std::string_view ak);
  common::Result<void> setSK(std::string_view name, std::string_view sk);
  common::Result<void> SetSecToken(std::string_view name, std::string_view token);
  common::Result<void> SetToken(std::string_view name, std::string_view token);
  // The three values in plain text; a failure names the parameter
  // (INVALID_PROFILE_VALUE_ERROR, [USE_ERROR]).
  common::Result<AkSkToken> GetAKSKSecToken() const;
  common::Result<SecretBytes> getAK() const;
  common::Result<SecretBytes> getSK() const;
  common::Result<SecretBytes> getSecToken() const;
  common::Result<SecretBytes> GetToken() const;
  // base64-decodes and decrypts a stored text under the bound key material.
  common::Result<SecretBytes> decryptData(std::string_view stored) const;
  // Warns (while warnings are on) before a different stored AK/SK pair is replaced.
  common::Result<void> checkOldAkSk(std::string_view newAk, std::string_view newSk) const;
  // Encrypted text of a custom value or client secret, whatever authEncrypt
  // says; empty input gives empty text. Errors are untagged.
  common::Result<std::string> SetEncryptCustomValue(std::string_view name, std::string_view plain) const;
  common::Result<SecretBytes> GetEncryptCustomValue(std::string_view stored) const;

  // --- single sign-on ------------------------------------------------------
  common::Result<void> SetAccessTokenResult(const std::optional<AccessTokenResult>& result);
  common::Result<SecretBytes> GetAccessToken() const;
  common::Result<void> SetStsToken(std::string_view ak, std::string_view sk, std::string_view expiresAt,
                                   std::string_view securityToken);
  common::Result<AkSkToken> GetStsToken() const;
  // Drops the cached state, keeping a usable client registration.
  void ResetSsoAllAuth();

  // --- validity and display ------------------------------------------------
  // The fields the profile's mode needs are set ([USE_ERROR] naming them).
  common::Result<void> IsValid() const;
  common::Result<void> isAgValid() const;
  // Masks this (display) copy: AK shortened, other secrets "****", custom
  // parameters dropped, SSO state reduced to the access-token result.
  common::Result<void> purifyAuthValue();
  // purifyAuthValue in two steps, so that many profiles can be checked first
  // and masked one at a time into one display copy: what masking puts in
  // (the step that can fail, with purifyAuthValue's errors), then putting it
  // into a copy of the profile it was worked out from.
  struct MaskedAuth {
    std::string accessKeyId;     // the AK shortened
    std::string tokenExpiresAt;  // the access token's expiry as local time
  };
  common::Result<MaskedAuth> maskedAuth() const;
  void applyMaskedAuth(const MaskedAuth& masked);
  // Encrypted custom values proven readable and shown as "****".
  common::Result<void> purifyCustomValue();

  // --- whole-profile conversions (cipher switches) ------------------------
  common::Result<void> decryptAuthParams();
  common::Result<void> reEncryptAuthParams();
  common::Result<void> decryptCustoms();
  common::Result<void> reEncryptCustoms();

 private:
  common::Result<std::string> storeValue(std::string_view plain, std::string_view what) const;
  common::Result<SecretBytes> readValue(const std::string& stored) const;
  bool plainStorage() const;

  configuration* config_ = nullptr;
  // Owns the private configuration of SetKeyAndNonceByDea.
  std::shared_ptr<configuration> ownConfig_;
};

}  // namespace orvex::config
