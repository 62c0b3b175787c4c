// Decoding of config.json and its records, written once over either view of
// the text (json_node.h): the one-pass reader's slots on the start-up path,
// the library's tree for texts that reader leaves to it and for callers that
// hold a tree already.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "config/config_json.h"
#include "config/json_node.h"
#include "config/param_tables.h"
#include "jmespath/document_reader.h"
#include "util/dea.h"

namespace orvex::config {
namespace {

// Puts the place first, so a wrong member in the third profile reads "profiles[2].region: a string
// is expected, not ...", the last word coming from KindName.
template <class Node>
common::CliErrorType TypeError(std::string_view where, std::string_view expected, const Node& v) {
  return common::CliErrorType{fmt::format("{}: {} is expected, not {}", where, expected, KindName(v))};
}

// Null counts as not given: the call succeeds and out keeps what it held. A caller that wants null
// to empty the field has to do that itself.
template <class Node>
common::Result<void> ReadStringOf(const Node& v, std::string_view where, std::string& out) {
  if (v.is_null()) return {};
  if (!v.is_string()) return common::Fail(TypeError(where, "a string", v));
  out = v.string();
  return {};
}

template <class Node>
common::Result<void> ReadIntOf(const Node& v, std::string_view where, long long& out) {
  if (v.is_null()) return {};
  if (v.is_number_integer()) {
    // The unsigned value is compared before the signed read, since a number above INT64_MAX has no
    // long long to hold it. 9223372036854775807 passes; 9223372036854775808 stops here with the
    // error and out stays as it was.
    if (v.is_number_unsigned() && v.unsigned_integer() > static_cast<unsigned long long>(INT64_MAX)) {
      return common::Fail(common::CliErrorType{fmt::format("{}: the number is too large", where)});
    }
    out = v.integer();
    return {};
  }
  // Text is not converted: "5" in quotes ends here, as 5 without them does not.
  return common::Fail(TypeError(where, "a whole number", v));
}

template <class Node>
common::Result<void> ReadBoolOf(const Node& v, std::string_view where, bool& out) {
  if (v.is_null()) return {};
  if (!v.is_boolean()) return common::Fail(TypeError(where, "true or false", v));
  out = v.boolean();
  return {};
}

// An object member or null; anything else is an error.
template <class Node>
common::Result<bool> ExpectObject(const Node& v, std::string_view where) {
  // The result has three outcomes: an error for a wrong kind, false for null and true for an
  // object. Callers must test the Result first and its value second, as !isObj and !*isObj do
  // below.
  if (v.is_null()) return false;
  if (!v.is_object()) return common::Fail(TypeError(where, "an object", v));
  return true;
}

template <class Node>
common::Result<void> DecodeSsoParam(const Node& v, std::string_view where, Boxed<SsoParam>& out) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  // Null drops the whole record, unlike null for a string inside it, which leaves that string
  // alone.
  if (!*isObj) { out.reset(); return {}; }
  // A record already present is filled in place, so members that the text does not name keep their
  // values.
  if (!out) out.emplace();
  const std::initializer_list<std::string_view> keys = {"startUrl", "ssoRegion", "accountName",
                                                        "permissionSetName"};
  // Runs parallel to keys: the index handed to the lambda picks both the name and the target, so 2
  // is "accountName" and AccountName. A new key needs its field at the same position.
  std::string* fields[] = {&out->StartUrl, &out->SsoRegion, &out->AccountName, &out->PermissionSetName};
  return ForEachKnownMemberOf(v, keys, [&](int i, const Node& m) {
    return ReadStringOf(m, fmt::format("{}.{}", where, keys.begin()[i]), *fields[i]);
  });
}

// Shared by the small records that hold nothing but strings. keys and members must have the same
// length and order, because one index is used in both without a check. Null resets the record; an
// object is merged into the one present.
template <class T, class Node>
common::Result<void> DecodeOptionalStrings(const Node& v, std::string_view where, std::optional<T>& out,
                                           std::initializer_list<std::string_view> keys,
                                           std::initializer_list<std::string T::*> members) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) { out.reset(); return {}; }
  if (!out) out.emplace();
  return ForEachKnownMemberOf(v, keys, [&](int i, const Node& m) {
    // The [] binds tighter than .*, so the member pointer is picked first and then applied to the
    // record.
    return ReadStringOf(m, fmt::format("{}.{}", where, keys.begin()[i]), (*out).*members.begin()[i]);
  });
}

template <class Node>
common::Result<void> DecodeSsoAuth(const Node& v, std::string_view where, Boxed<SsoAuth>& out) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) { out.reset(); return {}; }
  if (!out) out.emplace();
  // The reference holds for the whole walk, as nothing below resets or replaces the box itself.
  SsoAuth& a = *out;
  return ForEachKnownMemberOf(
      v, {"clientIdAndSecret", "accessTokenResult", "accountId", "agencyUrn", "stsToken"},
      [&](int i, const Node& m) -> common::Result<void> {
        // The case numbers are positions in the key list above; reordering that list without the
        // cases would send a value to the wrong decoder.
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
          case 2: return ReadStringOf(m, fmt::format("{}.accountId", where), a.AccountId);
          case 3: return ReadStringOf(m, fmt::format("{}.agencyUrn", where), a.AgencyUrn);
          // Stands for index 4, "stsToken", the last key; as the default it also gives the lambda
          // a return on each path.
          default:
            return DecodeOptionalStrings<StsToken>(
                m, fmt::format("{}.stsToken", where), a.StsToken,
                {"accessKeyId", "secretAccessKey", "securityToken", "expiresAt"},
                {&StsToken::AccessKeyId, &StsToken::SecretAccessKey, &StsToken::SecurityToken,
                 &StsToken::ExpiresAt});
        }
      });
}

template <class Node>
common::Result<void> DecodeCustoms(const Node& v, std::string_view where, Boxed<Customs>& out) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) { out.reset(); return {}; }
  if (!out) out.emplace();
  // Here the member names are data chosen by the user, not a fixed set, so the walk takes each
  // member and uses its name as the map key.
  return v.EachMember([&](std::string_view name, const Node& entry) -> common::Result<void> {
    const std::string key(name);
    const std::string at = fmt::format("{}.{}", where, key);
    // A null entry holds no value; it is dropped rather than kept as a hole.
    if (entry.is_null()) { out->erase(key); return {}; }
    if (!entry.is_object()) return common::Fail(TypeError(at, "an object", entry));
    // Starts from the entry already held under this key. With value "a" stored, an entry of just
    // {"isEncrypted": true} ends as "a" with the flag set.
    CustomValue cv = (*out)[key];
    auto r = ForEachKnownMemberOf(entry, {"value", "isEncrypted"}, [&](int i, const Node& m) {
      return i == 0 ? ReadStringOf(m, at + ".value", cv.Value) : ReadBoolOf(m, at + ".isEncrypted", cv.IsEncrypted);
    });
    if (!r) return r;
    (*out)[key] = std::move(cv);
    return {};
  });
}

// Merges v into p: absent members and null scalars keep what p had, while a null customParam,
// ssoParam or ssoAuth clears that part. Members are stored as they are met, so after an error p
// may hold some of the new values.
template <class Node>
common::Result<void> DecodeProfile(const Node& v, std::string_view where, Profile& p) {
  auto isObj = ExpectObject(v, where);
  if (!isObj) return common::Fail(isObj.error());
  if (!*isObj) return {};
  // The order of this list drives the dispatch below: 0 to 10 go to strings, 11 to 13 to ints, 14
  // to 17 to agency, 18 to 20 to nested decoders, and 21 is authType. A key put in the middle
  // shifts the bounds and offsets after it.
  const std::initializer_list<std::string_view> kKeys = {
      "name", "mode", "accessKeyId", "secretAccessKey", "securityToken", "xAuthToken", "expiresAt",
      "region", "projectId", "domainId", "skipSecureVerify", "readTimeout", "connectTimeout", "retryCount",
      "agencyDomainId", "agencyDomainName", "agencyName", "sourceProfile", "customParam", "ssoParam",
      "ssoAuth", "authType"};
  const std::string_view* k = kKeys.begin();
  std::string* strings[] = {&p.ProfileName, &p.AuthMode, &p.AccessKeyId, &p.SecretAccessKey, &p.SecurityToken,
                            &p.XAuthToken, &p.ExpiresAt, &p.Region, &p.ProjectId, &p.DomainId,
                            &p.SkipSecureVerify};
  // Indexed by i - 11, so "retryCount" at 13 lands in slot 2.
  long long* ints[] = {&p.ReadTimeout, &p.ConnectTimeout, &p.RetryCount};
  // Indexed by i - 14, so "sourceProfile" at 17 lands in slot 3.
  std::string* agency[] = {&p.AgencyDomainId, &p.AgencyDomainName, &p.AgencyName, &p.SourceProfile};
  return ForEachKnownMemberOf(v, kKeys, [&](int i, const Node& m) -> common::Result<void> {
    if (i <= 17) {
      // The plain members name their place only on failure: a file of many
      // profiles is read on every run.
      auto r = i <= 10 ? ReadStringOf(m, k[i], *strings[i])
               : i <= 13 ? ReadIntOf(m, k[i], *ints[i - 11])
                         : ReadStringOf(m, k[i], *agency[i - 14]);
      // The reader was given the bare key, so its message starts with "region: ..."; adding where
      // in front makes it "profiles[2].region: ...".
      if (!r) return common::Fail(common::CliErrorType{fmt::format("{}.{}", where, r.error().errMessage)});
      return r;
    }
    // The nested decoders need the full place up front, because they extend it for their own
    // members.
    const std::string at = fmt::format("{}.{}", where, k[i]);
    if (i == 18) return DecodeCustoms(m, at, p.CustomParam);
    if (i == 19) return DecodeSsoParam(m, at, p.SsoParam);
    if (i == 20) return DecodeSsoAuth(m, at, p.SsoAuth);
    return ReadStringOf(m, at, p.AuthType);
  });
}

template <class Node>
common::Result<void> DecodeConfigurationOf(const Node& v, configuration& out) {
  if (v.is_null()) return {};
  if (!v.is_object()) return common::Fail(TypeError("config.json", "an object", v));
  const std::initializer_list<std::string_view> kKeys = {
      "cryptKey", "crypter", "nonce", "localDea", "authEncrypt", "language", "offline",
      "agreePrivacy", "warning", "current", "profiles"};
  const std::string_view* k = kKeys.begin();
  // The nullptr fills the position of "localDea", which has its own branch, so the later keys
  // still match their fields: "current" is 9 and reaches CurrentProfile.
  std::string* strings[] = {&out.CryptKey, &out.Crypter, &out.Nonce, nullptr, &out.AuthEncrypt, &out.Language,
                            &out.Offline, &out.AgreePrivacy, &out.Warning, &out.CurrentProfile};
  return ForEachKnownMemberOf(v, kKeys, [&](int i, const Node& m) -> common::Result<void> {
    if (i == 3) {
      if (m.is_null()) return {};
      if (!m.is_string()) return common::Fail(TypeError("localDea", "a string", m));
      auto dea = util::UnmarshalDeaText(std::string(m.string()), InDeaChoiceStations());
      // This error is passed on as it came, without a place added; LocalDea is assigned after the
      // text has been accepted.
      if (!dea) return common::Fail(dea.error());
      out.LocalDea = *dea;
      return {};
    }
    if (i < 10) return ReadStringOf(m, k[i], *strings[i]);
    if (m.is_null()) { out.Profiles.clear(); return {}; }
    if (!m.is_array()) return common::Fail(TypeError("profiles", "a list", m));
    // Decoded into a separate list that replaces out.Profiles once all elements are good; one bad
    // profile leaves the former list in place. A null element stays as a default Profile, so
    // positions are kept.
    std::vector<Profile> profiles(m.size());
    auto r = m.EachElement([&](size_t n, const Node& e) {
      // "profiles[n]", put together without the formatter: once per profile.
      constexpr std::string_view kPrefix = "profiles[";
      // Large enough for any index: 9 characters of prefix, at most 20 digits for a 64-bit size_t
      // and the bracket make 30. The limit given to to_chars keeps one byte back for that bracket.
      // There is no ending NUL, so the length goes along in the view.
      char where[32];
      std::memcpy(where, kPrefix.data(), kPrefix.size());
      char* end = std::to_chars(where + kPrefix.size(), where + sizeof where - 1, n).ptr;
      *end++ = ']';
      return DecodeProfile(e, std::string_view(where, static_cast<size_t>(end - where)), profiles[n]);
    });
    if (!r) return r;
    out.Profiles = std::move(profiles);
    return {};
  });
}

}  // namespace

// Does not reset out first: start from a fresh Profile unless a merge is wanted. A null v succeeds
// and changes nothing. Messages begin with "profile", as in "profile.region: ...".
common::Result<void> ProfileFromJson(const ojson& v, Profile& out) {
  return DecodeProfile(TreeNode(v), "profile", out);
}

// This and the two readers below put a caller's tree value through the same rules as the file
// decoder, null leaving out unchanged.
common::Result<void> ReadString(const ojson& v, std::string_view where, std::string& out) {
  return ReadStringOf(TreeNode(v), where, out);
}

common::Result<void> ReadInt(const ojson& v, std::string_view where, long long& out) {
  return ReadIntOf(TreeNode(v), where, out);
}

common::Result<void> ReadBool(const ojson& v, std::string_view where, bool& out) {
  return ReadBoolOf(TreeNode(v), where, out);
}

common::Result<void> DecodeConfiguration(std::string_view text, configuration& out) {
  // The decoders never recurse by the text's nesting (unknown members are
  // skipped), so the reader needs no bound of its own.
  jmespath::Slots slots;
  if (jmespath::ReadSlots(text, std::numeric_limits<int>::max(), slots)) {
    // Slot 0 is the root value of the text. A decoding error is returned directly; the second
    // reader is tried just when the first one refuses the text, not when a member has the wrong
    // kind.
    return DecodeConfigurationOf(SlotNode(slots, 0), out);
  }
  // Not for the one-pass reader: the library's reader accepts what it can
  // (a text of more than 2^28 values, say) or explains the fault.
  auto parsed = ParseJson(text);
  // Returned before decoding starts, so a text that neither reader accepts leaves out untouched.
  if (!parsed) return common::Fail(parsed.error());
  return DecodeConfigurationOf(TreeNode(*parsed), out);
}

}  // namespace orvex::config
