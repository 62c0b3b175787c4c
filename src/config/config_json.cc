#include "config/config_json.h"

#include <fmt/format.h>

#include "config/param_tables.h"
#include "util/dea.h"

namespace orvex::config {
namespace {

void PutIfNotEmpty(ojson& j, const char* key, const std::string& v) {
  if (!v.empty()) j[key] = v;
}

ojson SsoParamToJson(const SsoParam& s) {
  ojson j = ojson::object();
  PutIfNotEmpty(j, "startUrl", s.StartUrl);
  PutIfNotEmpty(j, "ssoRegion", s.SsoRegion);
  PutIfNotEmpty(j, "accountName", s.AccountName);
  PutIfNotEmpty(j, "permissionSetName", s.PermissionSetName);
  return j;
}

ojson SsoAuthToJson(const SsoAuth& a) {
  ojson j = ojson::object();
  if (a.ClientIdAndSecret) {
    ojson c = ojson::object();
    PutIfNotEmpty(c, "clientId", a.ClientIdAndSecret->ClientId);
    PutIfNotEmpty(c, "clientSecret", a.ClientIdAndSecret->ClientSecret);
    PutIfNotEmpty(c, "expiresAt", a.ClientIdAndSecret->ExpiresAt);
    j["clientIdAndSecret"] = std::move(c);
  }
  if (a.AccessTokenResult) {
    ojson t = ojson::object();
    PutIfNotEmpty(t, "accessToken", a.AccessTokenResult->AccessToken);
    PutIfNotEmpty(t, "expiresAt", a.AccessTokenResult->ExpiresAt);
    j["accessTokenResult"] = std::move(t);
  }
  PutIfNotEmpty(j, "accountId", a.AccountId);
  PutIfNotEmpty(j, "agencyUrn", a.AgencyUrn);
  if (a.StsToken) {
    ojson s = ojson::object();
    PutIfNotEmpty(s, "accessKeyId", a.StsToken->AccessKeyId);
    PutIfNotEmpty(s, "secretAccessKey", a.StsToken->SecretAccessKey);
    PutIfNotEmpty(s, "securityToken", a.StsToken->SecurityToken);
    PutIfNotEmpty(s, "expiresAt", a.StsToken->ExpiresAt);
    j["stsToken"] = std::move(s);
  }
  return j;
}

// Go-style escaping of a dumped JSON text: the characters <, > and & and the
// line and paragraph separators only occur inside strings, and nlohmann's
// short escapes \b and \f become \u0008 and \u000c.
std::string EscapeDumped(const std::string& raw) {
  std::string out;
  out.reserve(raw.size() + 16);
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\\' && i + 1 < raw.size()) {
      const char n = raw[i + 1];
      if (n == 'b') { out += "\\u0008"; ++i; continue; }
      if (n == 'f') { out += "\\u000c"; ++i; continue; }
      out += c;
      out += n;
      ++i;
      continue;
    }
    if (c == '<') { out += "\\u003c"; continue; }
    if (c == '>') { out += "\\u003e"; continue; }
    if (c == '&') { out += "\\u0026"; continue; }
    if (c == '\xe2' && i + 2 < raw.size() && raw[i + 1] == '\x80' && (raw[i + 2] == '\xa8' || raw[i + 2] == '\xa9')) {
      out += raw[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

ojson CustomsToJson(const Customs& customs) {
  ojson j = ojson::object();
  for (const auto& [name, cv] : customs) {
    j[name] = ojson{{"value", cv.Value}, {"isEncrypted", cv.IsEncrypted}};
  }
  return j;
}

ojson ProfileToJson(const Profile& p) {
  ojson j = ojson::object();
  j["name"] = p.ProfileName;
  j["mode"] = p.AuthMode;
  j["accessKeyId"] = p.AccessKeyId;
  j["secretAccessKey"] = p.SecretAccessKey;
  j["securityToken"] = p.SecurityToken;
  PutIfNotEmpty(j, "xAuthToken", p.XAuthToken);
  PutIfNotEmpty(j, "expiresAt", p.ExpiresAt);
  j["region"] = p.Region;
  j["projectId"] = p.ProjectId;
  j["domainId"] = p.DomainId;
  j["skipSecureVerify"] = p.SkipSecureVerify;
  j["readTimeout"] = p.ReadTimeout;
  j["connectTimeout"] = p.ConnectTimeout;
  j["retryCount"] = p.RetryCount;
  PutIfNotEmpty(j, "agencyDomainId", p.AgencyDomainId);
  PutIfNotEmpty(j, "agencyDomainName", p.AgencyDomainName);
  PutIfNotEmpty(j, "agencyName", p.AgencyName);
  PutIfNotEmpty(j, "sourceProfile", p.SourceProfile);
  if (p.CustomParam && !p.CustomParam->empty()) j["customParam"] = CustomsToJson(*p.CustomParam);
  if (p.SsoParam) j["ssoParam"] = SsoParamToJson(*p.SsoParam);
  if (p.SsoAuth) j["ssoAuth"] = SsoAuthToJson(*p.SsoAuth);
  PutIfNotEmpty(j, "authType", p.AuthType);
  return j;
}

ojson ConfigurationToJson(const configuration& c) {
  ojson j = ojson::object();
  PutIfNotEmpty(j, "cryptKey", c.CryptKey);
  PutIfNotEmpty(j, "crypter", c.Crypter);
  PutIfNotEmpty(j, "nonce", c.Nonce);
  if (c.LocalDea != util::Dea::Unset) j["localDea"] = std::string(util::DeaString(c.LocalDea));
  PutIfNotEmpty(j, "authEncrypt", c.AuthEncrypt);
  j["language"] = c.Language;
  j["offline"] = c.Offline;
  PutIfNotEmpty(j, "agreePrivacy", c.AgreePrivacy);
  j["warning"] = c.Warning;
  PutIfNotEmpty(j, "current", c.CurrentProfile);
  if (!c.Profiles.empty()) {
    ojson list = ojson::array();
    for (const Profile& p : c.Profiles) list.push_back(ProfileToJson(p));
    j["profiles"] = std::move(list);
  }
  return j;
}

common::Result<ojson> ParseJson(std::string_view text) {
  ojson v = ojson::parse(text, nullptr, false);
  if (v.is_discarded()) {
    // Parse again with exceptions only to obtain the parser's explanation.
    try {
      [[maybe_unused]] const ojson again = ojson::parse(text);
    } catch (const ojson::exception& e) {
      std::string msg = e.what();
      // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
      if (auto pos = msg.find("] "); pos != std::string::npos && msg.starts_with("[json.")) msg = msg.substr(pos + 2);
      return common::Fail(common::CliErrorType{msg});
    }
    return common::Fail(common::CliErrorType{"invalid JSON"});
  }
  return v;
}

std::string RenderIndented(const ojson& value) {
  return EscapeDumped(value.dump(1, '\t', false, ojson::error_handler_t::replace));
}

std::string RenderCompact(const ojson& value) {
  return EscapeDumped(value.dump(-1, ' ', false, ojson::error_handler_t::replace));
}

}  // namespace orvex::config
