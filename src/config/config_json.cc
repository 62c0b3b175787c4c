#include "config/config_json.h"

#include <fmt/format.h>

#include "config/param_tables.h"
#include "util/dea.h"

namespace orvex::config {
namespace {

std::string_view KindName(const ojson& v) {
  switch (v.type()) {
    case ojson::value_t::null: return "null";
    case ojson::value_t::object: return "an object";
    case ojson::value_t::array: return "an array";
    case ojson::value_t::string: return "a string";
    case ojson::value_t::boolean: return "a boolean";
    case ojson::value_t::number_float: return "a decimal number";
    default: return "a number";
  }
}

common::CliErrorType TypeError(std::string_view where, std::string_view expected, const ojson& v) {
  return common::CliErrorType{fmt::format("{}: {} is expected, not {}", where, expected, KindName(v))};
}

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

// An object member or null; anything else is an error.
common::Result<bool> ExpectObject(const ojson& v, std::string_view where) {
  if (v.is_null()) return false;
  if (!v.is_object()) return common::Fail(TypeError(where, "an object", v));
  return true;
}

common::Result<void> ReadStringFields(const ojson& obj, std::string_view where,
                                      std::initializer_list<std::string_view> keys,
                                      std::initializer_list<std::string*> fields) {
  const std::vector<std::string*> f(fields);
  const std::vector<std::string_view> k(keys);
  return ForEachKnownMember(obj, keys, [&](int i, const ojson& v) {
    return ReadString(v, fmt::format("{}.{}", where, k[i]), *f[i]);
  });
}

common::Result<void> DecodeSsoParam(const ojson& v, std::string_view where, std::optional<SsoParam>& out) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) { out.reset(); return {}; }
  if (!out) out.emplace();
  return ReadStringFields(v, where, {"startUrl", "ssoRegion", "accountName", "permissionSetName"},
                          {&out->StartUrl, &out->SsoRegion, &out->AccountName, &out->PermissionSetName});
}

template <class T>
common::Result<void> DecodeOptionalStrings(const ojson& v, std::string_view where, std::optional<T>& out,
                                           std::initializer_list<std::string_view> keys,
                                           std::vector<std::string T::*> members) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) { out.reset(); return {}; }
  if (!out) out.emplace();
  const std::vector<std::string_view> k(keys);
  return ForEachKnownMember(v, keys, [&](int i, const ojson& m) {
    return ReadString(m, fmt::format("{}.{}", where, k[i]), (*out).*members[i]);
  });
}

common::Result<void> DecodeSsoAuth(const ojson& v, std::string_view where, std::optional<SsoAuth>& out) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) { out.reset(); return {}; }
  if (!out) out.emplace();
  SsoAuth& a = *out;
  return ForEachKnownMember(
      v, {"clientIdAndSecret", "accessTokenResult", "accountId", "agencyUrn", "stsToken"},
      [&](int i, const ojson& m) -> common::Result<void> {
        switch (i) {
          case 0:
            return DecodeOptionalStrings<ClientIdAndSecret>(
                m, fmt::format("{}.clientIdAndSecret", where), a.ClientIdAndSecret,
                {"clientId", "clientSecret", "expiresAt"},
                {&ClientIdAndSecret::ClientId, &ClientIdAndSecret::ClientSecret, &ClientIdAndSecret::ExpiresAt});
          case 1:
            return DecodeOptionalStrings<AccessTokenResult>(m, fmt::format("{}.accessTokenResult", where),
                                                            a.AccessTokenResult, {"accessToken", "expiresAt"},
                                                            {&AccessTokenResult::AccessToken,
                                                             &AccessTokenResult::ExpiresAt});
          case 2: return ReadString(m, fmt::format("{}.accountId", where), a.AccountId);
          case 3: return ReadString(m, fmt::format("{}.agencyUrn", where), a.AgencyUrn);
          default:
            return DecodeOptionalStrings<StsToken>(
                m, fmt::format("{}.stsToken", where), a.StsToken,
                {"accessKeyId", "secretAccessKey", "securityToken", "expiresAt"},
                {&StsToken::AccessKeyId, &StsToken::SecretAccessKey, &StsToken::SecurityToken,
                 &StsToken::ExpiresAt});
        }
      });
}

common::Result<void> DecodeCustoms(const ojson& v, std::string_view where, std::optional<Customs>& out) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) { out.reset(); return {}; }
  if (!out) out.emplace();
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string at = fmt::format("{}.{}", where, it.key());
    // A null entry holds no value; it is dropped rather than kept as a hole.
    if (it.value().is_null()) { out->erase(it.key()); continue; }
    if (!it.value().is_object()) return common::Fail(TypeError(at, "an object", it.value()));
    CustomValue cv = (*out)[it.key()];
    auto r = ForEachKnownMember(it.value(), {"value", "isEncrypted"}, [&](int i, const ojson& m) {
      return i == 0 ? ReadString(m, at + ".value", cv.Value) : ReadBool(m, at + ".isEncrypted", cv.IsEncrypted);
    });
    if (!r) return r;
    (*out)[it.key()] = std::move(cv);
  }
  return {};
}

common::Result<void> DecodeProfile(const ojson& v, std::string_view where, Profile& p) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) return {};
  const std::initializer_list<std::string_view> kKeys = {
      "name", "mode", "accessKeyId", "secretAccessKey", "securityToken", "xAuthToken", "expiresAt",
      "region", "projectId", "domainId", "skipSecureVerify", "readTimeout", "connectTimeout", "retryCount",
      "agencyDomainId", "agencyDomainName", "agencyName", "sourceProfile", "customParam", "ssoParam",
      "ssoAuth", "authType"};
  const std::vector<std::string_view> k(kKeys);
  std::string* strings[] = {&p.ProfileName, &p.AuthMode, &p.AccessKeyId, &p.SecretAccessKey, &p.SecurityToken,
                            &p.XAuthToken, &p.ExpiresAt, &p.Region, &p.ProjectId, &p.DomainId,
                            &p.SkipSecureVerify};
  long long* ints[] = {&p.ReadTimeout, &p.ConnectTimeout, &p.RetryCount};
  std::string* agency[] = {&p.AgencyDomainId, &p.AgencyDomainName, &p.AgencyName, &p.SourceProfile};
  return ForEachKnownMember(v, kKeys, [&](int i, const ojson& m) -> common::Result<void> {
    if (i <= 17) {
      // The plain members name their place only on failure: a file of many
      // profiles is read on every run.
      auto r = i <= 10 ? ReadString(m, k[i], *strings[i])
               : i <= 13 ? ReadInt(m, k[i], *ints[i - 11])
                         : ReadString(m, k[i], *agency[i - 14]);
      if (!r) return common::Fail(common::CliErrorType{fmt::format("{}.{}", where, r.error().errMessage)});
      return r;
    }
    const std::string at = fmt::format("{}.{}", where, k[i]);
    if (i == 18) return DecodeCustoms(m, at, p.CustomParam);
    if (i == 19) return DecodeSsoParam(m, at, p.SsoParam);
    if (i == 20) return DecodeSsoAuth(m, at, p.SsoAuth);
    return ReadString(m, at, p.AuthType);
  });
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

common::Result<void> ProfileFromJson(const ojson& v, Profile& out) { return DecodeProfile(v, "profile", out); }

common::Result<void> ReadString(const ojson& v, std::string_view where, std::string& out) {
  if (v.is_null()) return {};
  if (!v.is_string()) return common::Fail(TypeError(where, "a string", v));
  out = v.get<std::string>();
  return {};
}

common::Result<void> ReadInt(const ojson& v, std::string_view where, long long& out) {
  if (v.is_null()) return {};
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(INT64_MAX)) {
      return common::Fail(common::CliErrorType{fmt::format("{}: the number is too large", where)});
    }
    out = v.get<long long>();
    return {};
  }
  return common::Fail(TypeError(where, "a whole number", v));
}

common::Result<void> ReadBool(const ojson& v, std::string_view where, bool& out) {
  if (v.is_null()) return {};
  if (!v.is_boolean()) return common::Fail(TypeError(where, "true or false", v));
  out = v.get<bool>();
  return {};
}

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

common::Result<void> DecodeConfiguration(std::string_view text, configuration& out) {
  auto parsed = ParseJson(text);
  if (!parsed) return common::Fail(parsed.error());
  const ojson& v = *parsed;
  if (v.is_null()) return {};
  if (!v.is_object()) return common::Fail(TypeError("config.json", "an object", v));
  const std::initializer_list<std::string_view> kKeys = {
      "cryptKey", "crypter", "nonce", "localDea", "authEncrypt", "language", "offline",
      "agreePrivacy", "warning", "current", "profiles"};
  const std::vector<std::string_view> k(kKeys);
  std::string* strings[] = {&out.CryptKey, &out.Crypter, &out.Nonce, nullptr, &out.AuthEncrypt, &out.Language,
                            &out.Offline, &out.AgreePrivacy, &out.Warning, &out.CurrentProfile};
  return ForEachKnownMember(v, kKeys, [&](int i, const ojson& m) -> common::Result<void> {
    if (i == 3) {
      if (m.is_null()) return {};
      if (!m.is_string()) return common::Fail(TypeError("localDea", "a string", m));
      auto dea = util::UnmarshalDeaText(m.get<std::string>(), InDeaChoiceStations());
      if (!dea) return common::Fail(dea.error());
      out.LocalDea = *dea;
      return {};
    }
    if (i < 10) return ReadString(m, k[i], *strings[i]);
    if (m.is_null()) { out.Profiles.clear(); return {}; }
    if (!m.is_array()) return common::Fail(TypeError("profiles", "a list", m));
    std::vector<Profile> profiles(m.size());
    for (size_t n = 0; n < m.size(); ++n) {
      if (auto r = DecodeProfile(m[n], fmt::format("profiles[{}]", n), profiles[n]); !r) return r;
    }
    out.Profiles = std::move(profiles);
    return {};
  });
}

std::string RenderIndented(const ojson& value) {
  return EscapeDumped(value.dump(1, '\t', false, ojson::error_handler_t::replace));
}

std::string RenderCompact(const ojson& value) {
  return EscapeDumped(value.dump(-1, ' ', false, ojson::error_handler_t::replace));
}

}  // namespace orvex::config
