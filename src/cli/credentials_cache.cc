#include "cli/credentials_cache.h"

#include "common/console.h"
#include "config/param_checks.h"
#include "model/digest.h"
#include "sso/clock.h"

namespace orvex::cli {
namespace {

// Credentials this close to their end are fetched anew: a request signed
// with them may arrive after they expired.
constexpr long long kExpiryMargin = 60;

config::Profile* StoredProfile(const CredentialCache& cache) {
  if (!cache.conf || !cache.conf->Configuration) return nullptr;
  config::configuration& c = *cache.conf->Configuration;
  const int idx = c.getProfileIndex(cache.profileName);
  return idx < 0 ? nullptr : &c.Profiles[static_cast<size_t>(idx)];
}

bool Fresh(std::string_view expiresAt) {
  long long at = 0;
  return config::ParseDecimalInt(expiresAt, at) && sso::NowSeconds() < at - kExpiryMargin;
}

void Save(const CredentialCache& cache) {
  if (!config::saveConfiguration(*cache.conf->Configuration)) {
    common::DebugAndLog(common::Sprintf("Record the credential cache to profile %s failed.", cache.profileName));
  }
}

}  // namespace

std::optional<CredentialCache> CacheOfConfiguredProfile(config::Conf* conf, std::string_view profileName) {
  if (!conf || !conf->Configuration || conf->GetErr) return std::nullopt;
  CredentialCache cache{conf, std::string(profileName)};
  const config::Profile* stored = StoredProfile(cache);
  // Single sign-on keeps its own state in the same record.
  if (!stored || stored->AuthMode == "SSO") return std::nullopt;
  return cache;
}

std::string CacheKey(std::string_view operation, const common::InputParams& body,
                     std::string_view sourceFingerprint) {
  std::string text(operation);
  text += '\n';
  for (const auto& [name, param] : body) {
    text += name;
    text += '=';
    if (param) text += param->Value;
    text += '\n';
  }
  text += '\n';
  text += sourceFingerprint;
  std::string key = model::Sha256Hex(text);
  config::ClearByteMemory(text);
  return key;
}

std::string SourceFingerprint(const config::Profile& source) {
  std::string text = source.AuthMode + '\n' + source.ProfileName + '\n' + source.AccessKeyId + '\n' +
                     source.SecretAccessKey + '\n' + source.SecurityToken + '\n' + source.XAuthToken;
  if (source.SsoAuth && source.SsoAuth->StsToken) {
    const config::StsToken& t = *source.SsoAuth->StsToken;
    text += '\n' + t.AccessKeyId + '\n' + t.SecretAccessKey + '\n' + t.SecurityToken;
  }
  return model::Sha256Hex(text);
}

bool UseCachedToken(const CredentialCache& cache, std::string_view key, config::Profile& target) {
  const config::Profile* stored = StoredProfile(cache);
  if (!stored || !stored->SsoAuth || stored->SsoAuth->AgencyUrn != key) return false;
  const auto& result = stored->SsoAuth->AccessTokenResult;
  if (!result || result->AccessToken.empty() || !Fresh(result->ExpiresAt)) return false;
  auto plain = stored->GetAccessToken();
  if (!plain || plain->empty()) return false;
  if (!target.SetToken("cli-x-auth-token", plain->view())) return false;
  common::CLIDebug("The token kept in the profile is used.");
  return true;
}

void StoreCachedToken(const CredentialCache& cache, std::string_view key, std::string_view token,
                      std::string_view expiresAt) {
  config::Profile* stored = StoredProfile(cache);
  if (!stored) return;
  if (expiresAt.empty()) {
    common::CLIDebug("The token has no expiry; it is not kept in the profile.");
    return;
  }
  config::Profile work = *stored;
  work.SsoAuth = config::SsoAuth{};
  work.SsoAuth->AgencyUrn = std::string(key);
  if (!work.SetAccessTokenResult(config::AccessTokenResult{std::string(token), std::string(expiresAt)})) return;
  stored->SsoAuth = std::move(work.SsoAuth);
  Save(cache);
}

bool UseCachedAkSk(const CredentialCache& cache, std::string_view key, config::Profile& target) {
  const config::Profile* stored = StoredProfile(cache);
  if (!stored || !stored->SsoAuth || stored->SsoAuth->AgencyUrn != key) return false;
  const auto& t = stored->SsoAuth->StsToken;
  if (!t || t->AccessKeyId.empty() || t->SecretAccessKey.empty() || !Fresh(t->ExpiresAt)) return false;
  auto plain = stored->GetStsToken();
  if (!plain) return false;
  if (!target.SetAkAndSk("cli-access-key", "cli-secret-key", plain->Ak.view(), plain->Sk.view()) ||
      !target.SetSecToken("cli-security-token", plain->SecurityToken.view())) {
    return false;
  }
  target.AuthMode = "AKSK";
  common::CLIDebug("The temporary access keys kept in the profile are used.");
  return true;
}

void StoreCachedAkSk(const CredentialCache& cache, std::string_view key, std::string_view ak, std::string_view sk,
                     std::string_view securityToken, std::string_view expiresAt) {
  config::Profile* stored = StoredProfile(cache);
  if (!stored) return;
  if (expiresAt.empty()) {
    common::CLIDebug("The temporary access keys have no expiry; they are not kept in the profile.");
    return;
  }
  config::Profile work = *stored;
  work.SsoAuth = config::SsoAuth{};
  work.SsoAuth->AgencyUrn = std::string(key);
  if (!work.SetStsToken(ak, sk, expiresAt, securityToken)) return;
  stored->SsoAuth = std::move(work.SsoAuth);
  Save(cache);
}

}  // namespace orvex::cli
