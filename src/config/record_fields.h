// The file form of the configuration records, written once for any field
// sink: TreeFields builds the library's value, TextFields writes JSON text
// straight away. A sink takes Str, Int and Bool members, Object(key, f) with
// f(sink) filling the nested object, and ObjectList(key, n, f) with f(i,
// sink) filling the i-th object of the list.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/configuration.h"
#include "config/json_text_writer.h"
#include "util/dea.h"

namespace orvex::config {

// Holds only the address of the target, which must outlive the sink and already be usable as an
// object. The ordered JSON type keeps members in the order they are put, so the tree has the same
// member order as the text form. Putting a key twice replaces the first value.
class TreeFields {
 public:
  explicit TreeFields(nlohmann::ordered_json& j) : j_(&j) {}
  void Str(std::string_view key, std::string_view v) { (*j_)[std::string(key)] = std::string(v); }
  void Int(std::string_view key, long long v) { (*j_)[std::string(key)] = v; }
  void Bool(std::string_view key, bool v) { (*j_)[std::string(key)] = v; }
  template <class F>
  void Object(std::string_view key, F&& f) {
    // The nested object is filled in a local and moved under its key only after f returns. The
    // inner sink points at that local, so f must not keep it for later use.
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    TreeFields inner(o);
    f(inner);
    (*j_)[std::string(key)] = std::move(o);
  }
  template <class F>
  void ObjectList(std::string_view key, size_t n, F&& f) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < n; ++i) {
      // A new object for each index; a shared one would carry members that are left out of one
      // entry over from the entry before it.
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      TreeFields inner(o);
      f(i, inner);
      list.push_back(std::move(o));
    }
    (*j_)[std::string(key)] = std::move(list);
  }

 private:
  nlohmann::ordered_json* j_;
};

// Members go out as soon as they are put, so they cannot be changed or taken back, and the order
// of calls is the order in the text.
class TextFields {
 public:
  // REQUIRES: an object is open in `w`.
  explicit TextFields(JsonTextWriter& w) : w_(&w) {}
  void Str(std::string_view key, std::string_view v) { w_->Key(key); w_->String(v); }
  void Int(std::string_view key, long long v) { w_->Key(key); w_->Int(v); }
  void Bool(std::string_view key, bool v) { w_->Key(key); w_->Bool(v); }
  template <class F>
  void Object(std::string_view key, F&& f) {
    w_->Key(key);
    w_->BeginObject();
    // The same sink serves the nested object because the writer itself knows which object is open.
    // Whatever f puts lands there until EndObject, so f must close anything it opens.
    f(*this);
    w_->EndObject();
  }
  template <class F>
  void ObjectList(std::string_view key, size_t n, F&& f) {
    w_->Key(key);
    w_->BeginArray();
    for (size_t i = 0; i < n; ++i) {
      w_->BeginObject();
      f(i, *this);
      w_->EndObject();
    }
    w_->EndArray();
  }

 private:
  JsonTextWriter* w_;
};

// The writer of one object, whose members `members(TextFields&)` puts.
template <class F>
std::function<void(JsonTextWriter&)> WriteObject(F members) {
  // The returned function owns `members` but not what `members` refers to, so anything captured by
  // reference must live until the last run. The lambda is const, so `members` must be callable as
  // const, and std::function needs it to be copyable.
  return [members = std::move(members)](JsonTextWriter& w) {
    w.BeginObject();
    TextFields fields(w);
    members(fields);
    w.EndObject();
  };
}

// Leaves the key out altogether for an empty string. A reader then finds no member, which differs
// from the plain Str calls that write "".
template <class Sink>
void PutIfNotEmpty(Sink& out, std::string_view key, const std::string& v) {
  if (!v.empty()) out.Str(key, v);
}

// The parameter's name becomes the key, as in "c": {"value": "...", "isEncrypted": true}. The
// value goes out as it is held; nothing is encrypted here, so the flag must already match it.
template <class Sink>
void WriteCustoms(const Customs& customs, Sink& out) {
  for (const auto& [name, cv] : customs) {
    out.Object(name, [&](Sink& o) {
      o.Str("value", cv.Value);
      o.Bool("isEncrypted", cv.IsEncrypted);
    });
  }
}

template <class Sink>
void WriteSsoParam(const SsoParam& s, Sink& out) {
  PutIfNotEmpty(out, "startUrl", s.StartUrl);
  PutIfNotEmpty(out, "ssoRegion", s.SsoRegion);
  PutIfNotEmpty(out, "accountName", s.AccountName);
  PutIfNotEmpty(out, "permissionSetName", s.PermissionSetName);
}

// Whether a part is set and whether its strings are empty are kept apart. A ClientIdAndSecret with
// three empty strings still writes "clientIdAndSecret": {}, while an unset one writes nothing. A
// freshly built interactive SSO profile relies on both parts being present but empty.
template <class Sink>
void WriteSsoAuth(const SsoAuth& a, Sink& out) {
  if (a.ClientIdAndSecret) {
    out.Object("clientIdAndSecret", [&](Sink& c) {
      PutIfNotEmpty(c, "clientId", a.ClientIdAndSecret->ClientId);
      PutIfNotEmpty(c, "clientSecret", a.ClientIdAndSecret->ClientSecret);
      PutIfNotEmpty(c, "expiresAt", a.ClientIdAndSecret->ExpiresAt);
    });
  }
  if (a.AccessTokenResult) {
    out.Object("accessTokenResult", [&](Sink& t) {
      PutIfNotEmpty(t, "accessToken", a.AccessTokenResult->AccessToken);
      PutIfNotEmpty(t, "expiresAt", a.AccessTokenResult->ExpiresAt);
    });
  }
  PutIfNotEmpty(out, "accountId", a.AccountId);
  PutIfNotEmpty(out, "agencyUrn", a.AgencyUrn);
  if (a.StsToken) {
    out.Object("stsToken", [&](Sink& s) {
      PutIfNotEmpty(s, "accessKeyId", a.StsToken->AccessKeyId);
      PutIfNotEmpty(s, "secretAccessKey", a.StsToken->SecretAccessKey);
      PutIfNotEmpty(s, "securityToken", a.StsToken->SecurityToken);
      PutIfNotEmpty(s, "expiresAt", a.StsToken->ExpiresAt);
    });
  }
}

// Fields are written as they stand, with no masking or encryption. For display, pass a copy that
// has been through purifyAuthValue. Fields put with Str or Int appear even when empty or zero; the
// others appear only when they hold something.
template <class Sink>
void WriteProfile(const Profile& p, Sink& out) {
  out.Str("name", p.ProfileName);
  out.Str("mode", p.AuthMode);
  out.Str("accessKeyId", p.AccessKeyId);
  out.Str("secretAccessKey", p.SecretAccessKey);
  out.Str("securityToken", p.SecurityToken);
  PutIfNotEmpty(out, "xAuthToken", p.XAuthToken);
  PutIfNotEmpty(out, "expiresAt", p.ExpiresAt);
  out.Str("region", p.Region);
  out.Str("projectId", p.ProjectId);
  out.Str("domainId", p.DomainId);
  out.Str("skipSecureVerify", p.SkipSecureVerify);
  out.Int("readTimeout", p.ReadTimeout);
  out.Int("connectTimeout", p.ConnectTimeout);
  out.Int("retryCount", p.RetryCount);
  PutIfNotEmpty(out, "agencyDomainId", p.AgencyDomainId);
  PutIfNotEmpty(out, "agencyDomainName", p.AgencyDomainName);
  PutIfNotEmpty(out, "agencyName", p.AgencyName);
  PutIfNotEmpty(out, "sourceProfile", p.SourceProfile);
  // An empty set of custom parameters is treated like an unset one. ssoParam and ssoAuth differ:
  // once set, they are written even if that gives {}.
  if (p.CustomParam && !p.CustomParam->empty()) {
    out.Object("customParam", [&](Sink& o) { WriteCustoms(*p.CustomParam, o); });
  }
  if (p.SsoParam) out.Object("ssoParam", [&](Sink& o) { WriteSsoParam(*p.SsoParam, o); });
  if (p.SsoAuth) out.Object("ssoAuth", [&](Sink& o) { WriteSsoAuth(*p.SsoAuth, o); });
  PutIfNotEmpty(out, "authType", p.AuthType);
}

// The settings of `c`, then `count` profiles as `profileAt(i)` gives them.
template <class Sink, class ProfileAt>
void WriteConfigurationWith(const configuration& c, size_t count, ProfileAt&& profileAt, Sink& out) {
  PutIfNotEmpty(out, "cryptKey", c.CryptKey);
  PutIfNotEmpty(out, "crypter", c.Crypter);
  PutIfNotEmpty(out, "nonce", c.Nonce);
  // An unset algorithm is left out, so no name is written for it.
  if (c.LocalDea != util::Dea::Unset) out.Str("localDea", util::DeaString(c.LocalDea));
  PutIfNotEmpty(out, "authEncrypt", c.AuthEncrypt);
  out.Str("language", c.Language);
  out.Str("offline", c.Offline);
  PutIfNotEmpty(out, "agreePrivacy", c.AgreePrivacy);
  out.Str("warning", c.Warning);
  PutIfNotEmpty(out, "current", c.CurrentProfile);
  // With no profiles the key is missing, not an empty list, so a reader must accept its absence.
  if (count != 0) {
    out.ObjectList("profiles", count, [&](size_t i, Sink& o) { WriteProfile(profileAt(i), o); });
  }
}

template <class Sink>
void WriteConfiguration(const configuration& c, Sink& out) {
  // The return type is spelt out because a lambda would otherwise return each profile by value and
  // make another copy of its credentials.
  WriteConfigurationWith(c, c.Profiles.size(), [&](size_t i) -> const Profile& { return c.Profiles[i]; }, out);
}

}  // namespace orvex::config
