/*
 * Keeps the in-memory configuration consistent: copies and moves, profile lookup and replacement,
 * default values, the check of global settings and the choice of a command's profile. Each stored
 * profile points back at its owning configuration, so code that copies, moves or stores profiles
 * has to bind them again. Profiles are handed out as copies, and an edited copy gets back into the
 * list only through modifyAndSetCurrentProfile. Conf builds on this: its methods first report a
 * load error, then look up a profile and keep a bound copy.
 */
#include "config/configuration.h"

#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "config/param_tables.h"
#include "config/time_record.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config {

// The copied profiles still point at o, hence the binding in the body. Loaded is a shared pointer
// to a const object, so both configurations use the same base for later saves.
configuration::configuration(const configuration& o)
    : CryptKey(o.CryptKey), Crypter(o.Crypter), Nonce(o.Nonce), LocalDea(o.LocalDea), AuthEncrypt(o.AuthEncrypt),
      Language(o.Language), Offline(o.Offline), AgreePrivacy(o.AgreePrivacy), Warning(o.Warning),
      CurrentProfile(o.CurrentProfile), Profiles(o.Profiles), Loaded(o.Loaded) {
  BindProfiles();
}

configuration& configuration::operator=(const configuration& o) {
  if (this != &o) {
    // Copies first and then moves, so an exception during the copy leaves this object untouched.
    // The move assignment also binds the profiles, which pointed at tmp until then.
    configuration tmp(o);
    *this = std::move(tmp);
  }
  return *this;
}

configuration::configuration(configuration&& o) noexcept
    : CryptKey(std::move(o.CryptKey)), Crypter(std::move(o.Crypter)), Nonce(std::move(o.Nonce)),
      LocalDea(o.LocalDea), AuthEncrypt(std::move(o.AuthEncrypt)), Language(std::move(o.Language)),
      Offline(std::move(o.Offline)), AgreePrivacy(std::move(o.AgreePrivacy)), Warning(std::move(o.Warning)),
      CurrentProfile(std::move(o.CurrentProfile)), Profiles(std::move(o.Profiles)),
      Loaded(std::move(o.Loaded)) {
  // Moving the vector does not change the profiles in it, so they would go on pointing at o.
  BindProfiles();
}

configuration& configuration::operator=(configuration&& o) noexcept {
  // Without this test a self-move would clear the object's own work key in the next step.
  if (this != &o) {
    // The old plain key is cleared first, because a string move may just release its buffer or
    // hand it to o.
    ClearByteMemory(Crypter);
    CryptKey = std::move(o.CryptKey);
    Crypter = std::move(o.Crypter);
    Nonce = std::move(o.Nonce);
    LocalDea = o.LocalDea;
    AuthEncrypt = std::move(o.AuthEncrypt);
    Language = std::move(o.Language);
    Offline = std::move(o.Offline);
    AgreePrivacy = std::move(o.AgreePrivacy);
    Warning = std::move(o.Warning);
    CurrentProfile = std::move(o.CurrentProfile);
    Profiles = std::move(o.Profiles);
    Loaded = std::move(o.Loaded);
    BindProfiles();
  }
  return *this;
}

// The binding is the address of this object, so it has to be renewed whenever the profiles come to
// live in another configuration.
void configuration::BindProfiles() {
  for (Profile& p : Profiles) p.SetConfiguration(this);
}

std::pair<Profile, bool> configuration::GetProfile(std::string_view name) {
  const int i = getProfileIndex(name);
  if (i < 0) {
    Profile p{std::string(name)};
    p.SetConfiguration(this);
    return {std::move(p), false};
  }
  // The caller gets a copy; changes to it do not touch the list. Its binding is valid only as long
  // as this configuration stays at its address.
  Profile p = Profiles[static_cast<size_t>(i)];
  p.SetConfiguration(this);
  return {std::move(p), true};
}

// The comparison is case-sensitive, so "Default" does not find "default"; with duplicate names the
// first one wins.
int configuration::getProfileIndex(std::string_view name) const {
  for (size_t i = 0; i < Profiles.size(); ++i) {
    if (Profiles[i].ProfileName == name) return static_cast<int>(i);
  }
  return -1;
}

void configuration::modifyAndSetCurrentProfile(const Profile& p) {
  const int i = getProfileIndex(p.ProfileName);
  if (i < 0) {
    Profiles.push_back(p);
  } else {
    // The entry is replaced as a whole; no field of the old profile is merged in.
    Profiles[static_cast<size_t>(i)] = p;
  }
  // The stored copy brings along the binding of p, which may be another configuration or none.
  BindProfiles();
  CurrentProfile = p.ProfileName;
}

common::Result<void> configuration::ModifyAndSaveProfile(const Profile& p) {
  // The change is made in memory before the save and is not taken back when the save fails.
  modifyAndSetCurrentProfile(p);
  return saveConfiguration(*this);
}

bool configuration::assignDefaultValue() {
  bool changed = false;
  if (LocalDea == util::Dea::Unset) {
    LocalDea = util::Dea::Intl;
    // The value is filled in on every edition, but it asks for a save only where the choice of
    // algorithm exists.
    if (InDeaChoiceStations()) changed = true;
  }
  if (Offline.empty()) {
    Offline = "false";
    changed = true;
  }
  // On privacy-exempt editions an empty value is valid and stays. Elsewhere the setter is used, so
  // an agreement taken from the time record or the environment is also logged.
  if (AgreePrivacy.empty() && !InPrivacyExemptStations()) {
    setAgreePrivacy(GetAgreePrivacyByTimeRecord());
    changed = true;
  }
  if (Warning.empty()) {
    Warning = "true";
    changed = true;
  }
  if (Language.empty()) {
    Language = common::GetOsLang();
    changed = true;
  }
  if (AuthEncrypt.empty()) {
    AuthEncrypt = "true";
    changed = true;
  }
  for (Profile& p : Profiles) {
    // Zero counts as missing, so a stored timeout of 0 becomes 5 seconds to connect or 10 to read,
    // and the caller is told to save.
    if (p.ConnectTimeout == 0) {
      p.ConnectTimeout = 5;
      changed = true;
    }
    if (p.ReadTimeout == 0) {
      p.ReadTimeout = 10;
      changed = true;
    }
    if (p.SkipSecureVerify.empty()) {
      p.SkipSecureVerify = "false";
      changed = true;
    }
  }
  return changed;
}

namespace {

common::CliErrorType PropertyValueError(std::string_view key, const std::vector<std::string>& allowed,
                                        std::string_view param) {
  return common::UseTagError(common::GetMessageWithFourParam("CONFIG_PROPERTY_VALUE_UNSUPPORT_ERROR", key,
                                                             BracketJoined(allowed), util::CliName, param));
}

bool IsBool(std::string_view v) { return v == "true" || v == "false"; }

}  // namespace

// Language comes first, so that errors about later settings use the chosen language. A strict run
// stops at the first bad value, with the settings before it already applied. A lenient run falls
// back without altering the fields: with Offline "yes" the metadata path is set as for "false",
// while Offline stays "yes".
common::Result<void> configuration::SetGlobalVarsByConfigureAndCheck(bool lenient) {
  // Language: the message language follows the file when its value is known.
  if (Language == "cn" || Language == "en") {
    common::SetMessageByLang(Language);
  } else if (!lenient) {
    // The language variables are set on this path too, before the error text is formed.
    common::SetLanguageVars(common::MessageLanguage);
    return common::Fail(PropertyValueError("language", GetLangList(), "cli-lang"));
  }
  common::SetLanguageVars(common::MessageLanguage);

  if (IsBool(Offline)) {
    util::SetMetadataPath(Offline);
  } else if (!lenient) {
    return common::Fail(PropertyValueError("offline", GetBoolValueList(), "cli-offline"));
  } else {
    util::SetMetadataPath("false");
  }

  if (IsBool(Warning)) {
    common::SetWarnMode(Warning == "true");
  } else if (!lenient) {
    return common::Fail(PropertyValueError("warning", GetBoolValueList(), "cli-warning"));
  } else {
    common::SetWarnMode(true);
  }

  // These last two settings are only checked; there is nothing global to apply for them.
  if (!lenient && !IsBool(AuthEncrypt)) {
    return common::Fail(PropertyValueError("authEncrypt", GetBoolValueList(), "cli-auth-encrypt"));
  }
  if (!lenient && !IsBool(AgreePrivacy) && !InPrivacyExemptStations()) {
    return common::Fail(PropertyValueError("agreePrivacy", GetBoolValueList(), "cli-agree-privacy-statement"));
  }
  return {};
}

// Only real transitions are logged: "" to "true" reports the agreement and "true" to "false" its
// withdrawal, while "" to "false" is silent. The value is stored unchecked.
void configuration::setAgreePrivacy(std::string_view value) {
  if (value == "true" && AgreePrivacy != "true") {
    util::CliLogError(common::GetMessage("AGREE_PRIVACY_STATEMENT_TIPS"));
  } else if (value == "false" && AgreePrivacy == "true") {
    util::CliLogError(common::GetMessage("AGREE_PRIVACY_STATEMENT_CANCELED_TIPS"));
  }
  AgreePrivacy = std::string(value);
}

std::string NoConfigExistError() { return common::GetMessageWithOneParam("CONFIG_NOT_EXIST_ERROR", util::CliName); }

// The text is built anew and compared as a whole, so this message wrapped inside another one is
// not recognised.
bool IsNoConfigExistError(const common::CliErrorType& err) { return err.errMessage == NoConfigExistError(); }

std::string GetAgreePrivacyByEnv() {
  // Tested before the edition, so these environments give "true" even on a privacy-exempt one.
  if (common::CheckTarnwick() || common::CheckOrvexToolkit()) return "true";
  return InPrivacyExemptStations() ? "" : "false";
}

std::string GetAgreePrivacyByTimeRecord() { return hasAgreePrivacy() ? "true" : GetAgreePrivacyByEnv(); }

common::Result<configuration> createConfigurationByDea(util::Dea dea) {
  auto kn = util::CreateKeyAndNonceByDea(dea);
  if (!kn) {
    common::CLIDebug("Failed to generate key and nonce when creating configuration file.");
    return common::Fail(kn.error());
  }
  configuration c;
  // The key stays plain here and is wrapped when saved. Loaded remains null, which marks a
  // configuration that was not read from a file.
  c.Crypter = std::move(kn->key);
  c.Nonce = std::move(kn->nonce);
  c.LocalDea = dea;
  c.AuthEncrypt = "true";
  c.Language = common::GetOsLang();
  c.Offline = "false";
  // Assigned directly and not through setAgreePrivacy, so creating a configuration logs no
  // agreement.
  c.AgreePrivacy = GetAgreePrivacyByEnv();
  c.Warning = "true";
  return c;
}

// --- Conf ------------------------------------------------------------------

common::Result<void> Conf::GetConfigurationErr() const {
  // A load error wins even when a configuration is held beside it.
  if (GetErr) return common::Fail(*GetErr);
  if (!Configuration) return common::Fail(common::UseTagError(NoConfigExistError()));
  return {};
}

common::Result<void> Conf::LoadCurrentProfile() {
  if (auto r = GetConfigurationErr(); !r) return r;
  configuration& c = *Configuration;
  // An empty list gets its own message, apart from a current name that matches no profile.
  if (c.Profiles.empty()) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILES_NOT_EXIST_ERROR", util::CliName)));
  }
  auto [p, found] = c.GetProfile(c.CurrentProfile);
  if (!found) {
    return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
        "CONFIG_DEFAULT_PROFILE_NO_EXIST_ERROR", c.CurrentProfile, util::CliName)));
  }
  // Reached only on success, so a failed call leaves the earlier CustomProfile in place. The copy
  // points at *Configuration, which has to outlive its use.
  CustomProfile = std::make_shared<Profile>(std::move(p));
  return {};
}

common::Result<void> Conf::GetProfileByConf(std::string_view name) {
  if (auto r = GetConfigurationErr(); !r) return r;
  configuration& c = *Configuration;
  // If an empty name leads to a current profile that does not exist, the error names that profile
  // and not the empty text.
  const std::string wanted = name.empty() ? c.CurrentProfile : std::string(name);
  auto [p, found] = c.GetProfile(wanted);
  if (!found) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", wanted)));
  }
  CustomProfile = std::make_shared<Profile>(std::move(p));
  return {};
}

}  // namespace orvex::config
