// `configure show`, `list`, `delete`, `test` and `clear`.
#include <filesystem>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/config_lock.h"
#include "config/config_json.h"
#include "config/configure_ops.h"
#include "config/custom_params.h"
#include "config/output_info.h"
#include "config/param_tables.h"
#include "config/record_fields.h"
#include "config/secure_delete.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

void PrintMaskError(const common::CliErrorType& err) { common::Errorln(common::CliTagError(err)); }

// A copy of the settings of `c` without its profiles, which stay in place.
configuration SettingsOf(configuration& c) {
  std::vector<Profile> profiles = std::move(c.Profiles);
  configuration settings = c;
  c.Profiles = std::move(profiles);
  return settings;
}

bool LoadFailed(const Conf& conf) {
  if (auto r = conf.GetConfigurationErr(); !r) {
    common::Errorln(r.error());
    return true;
  }
  return false;
}

}  // namespace

void ShowConfigure(Conf& conf, const common::InputParams& params, std::ostream& w) {
  if (LoadFailed(conf)) return;
  configuration& c = *conf.Configuration;
  auto typed = FindReservedParam(params, "profile");
  std::string name;
  if (typed) {
    name = typed->Value;
  } else {
    if (c.Profiles.empty()) {
      common::Errorln(
          common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILES_NOT_EXIST_ERROR", util::CliName)));
      return;
    }
    name = c.CurrentProfile;
  }
  auto [p, found] = c.GetProfile(name);
  if (!found) {
    common::Errorln(common::UseTagError(
        typed ? common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", name)
              : common::GetMessageWithTwoParam("CONFIG_DEFAULT_PROFILE_NO_EXIST_ERROR", name, util::CliName)));
    return;
  }
  if (ReservedParamValue(params, "custom") == "true") {
    if (!p.CustomParam) p.CustomParam.emplace();
    if (auto r = p.purifyCustomValue(); !r) return PrintMaskError(r.error());
    return configCmdOutput(params, w, WriteObject([&](TextFields& out) { WriteCustoms(*p.CustomParam, out); }));
  }
  if (auto r = p.purifyAuthValue(); !r) return PrintMaskError(r.error());
  configCmdOutput(params, w, WriteObject([&](TextFields& out) { WriteProfile(p, out); }));
}

// Room for the listing: a masked AK/SK profile takes about 330 bytes, more
// with single sign-on or agency settings; reserved room that stays unused is
// never touched.
constexpr size_t kShownBytesPerProfile = 1024;

void ListConfigure(Conf& conf, const common::InputParams& params, std::ostream& w) {
  if (LoadFailed(conf)) return;
  if (ReservedParamValue(params, "custom") == "true") {
    // A display copy: the loaded records are never masked in place.
    configuration c = *conf.Configuration;
    for (Profile& p : c.Profiles) {
      if (!p.CustomParam) p.CustomParam.emplace();
      if (auto r = p.purifyCustomValue(); !r) return PrintMaskError(r.error());
    }
    return configCmdOutput(params, w, WriteObject([&](TextFields& out) {
      PutIfNotEmpty(out, "current", c.CurrentProfile);
      if (c.Profiles.empty()) return;
      out.ObjectList("profiles", c.Profiles.size(), [&](size_t i, TextFields& o) {
        o.Str("name", c.Profiles[i].ProfileName);
        o.Object("custom", [&](TextFields& custom) { WriteCustoms(*c.Profiles[i].CustomParam, custom); });
      });
    }));
  }
  // Every profile is checked before anything is shown; then each is masked
  // in turn into one display copy, as a copy of them all would cost a large
  // file dear. The loaded records are never masked in place.
  const std::vector<Profile>& profiles = conf.Configuration->Profiles;
  std::vector<Profile::MaskedAuth> masked;
  masked.reserve(profiles.size());
  for (const Profile& p : profiles) {
    auto m = p.maskedAuth();
    if (!m) return PrintMaskError(m.error());
    masked.push_back(std::move(*m));
  }
  configuration settings = SettingsOf(*conf.Configuration);
  ClearByteMemory(settings.Crypter);
  settings.Nonce.clear();
  settings.CryptKey.clear();
  if (!InDeaChoiceStations()) settings.LocalDea = util::Dea::Unset;
  Profile shown;
  configCmdOutput(params, w, WriteObject([&](TextFields& out) {
    WriteConfigurationWith(settings, profiles.size(), [&](size_t i) -> const Profile& {
      shown = profiles[i];
      shown.applyMaskedAuth(masked[i]);
      return shown;
    }, out);
  }), kShownBytesPerProfile * (profiles.size() + 1));
}

namespace {

void deleteProfile(configuration& c, const std::string& name) {
  const int i = c.getProfileIndex(name);
  if (i < 0) {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", name)));
    return;
  }
  configuration work = c;
  work.Profiles.erase(work.Profiles.begin() + i);
  work.BindProfiles();
  if (work.Profiles.empty()) {
    work.CurrentProfile.clear();
  } else if (work.CurrentProfile == name) {
    work.CurrentProfile = work.Profiles.front().ProfileName;
  }
  if (auto r = saveConfiguration(work); !r) {
    common::Errorln(r.error());
    return;
  }
  c = std::move(work);
  if (!c.Profiles.empty()) {
    util::CliLogInfoAndInfoln(
        common::GetMessageWithTwoParam("CONFIG_SPECIFIED_PROFILE_DELETE_SUCCESS", name, c.CurrentProfile));
  } else {
    util::CliLogInfoAndInfoln(common::GetMessageWithOneParam("CONFIG_PROFILE_DELETE_SUCCESS", name));
  }
}

}  // namespace

void DeleteConfigure(Conf& conf, const common::InputParams& params) {
  if (LoadFailed(conf)) return;
  configuration& c = *conf.Configuration;
  auto typed = FindReservedParam(params, "profile");
  if (!typed) {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", "cli-profile")));
    return;
  }
  const std::string name = typed->Value;
  if (c.getProfileIndex(name) < 0) {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", name)));
    return;
  }
  auto key = FindReservedParam(params, "custom-key");
  if (ReservedParamValue(params, "custom") == "true" || key) {
    deleteProfileCustomParam(c, name, key ? key->Value : "");
    return;
  }
  if (!common::YesFlag && name == "default" && common::CheckTarnwick()) {
    common::ConfirmationWithOutLineWrap(common::GetMessage("DELETE_DEFAULT_PROFILE_IN_TARNWICK_TIPS"));
    auto yes = util::ReadUserConfirm();
    if (!yes) {
      common::Errorln(yes.error());
      return;
    }
    if (!*yes) {
      util::CliLogInfoAndInfoln(common::GetMessage("CANCELED_DELETE_DEFAULT_PROFILE"));
      return;
    }
  }
  deleteProfile(c, name);
}

void CheckConfigureFormat(const Conf& conf) {
  if (auto r = conf.GetConfigurationErr(); !r) {
    common::Errorln(r.error());
    return;
  }
  util::CliLogInfoAndInfoln(common::GetMessage("CONFIG_TEST_SUCCESS"));
}

std::string handleClearConfigureError(const std::error_code& ec, const std::string& path) {
  if (ec.value() != EACCES && ec.value() != EPERM) return ec.message();
  const std::string denied = common::GetMessage("FILE_PERMISSION_ERROR");
  if (path == util::RootDirPath) return common::GetMessageWithTwoParam("DELETE_FOLDER_IN_ROOT_PATH_ERROR", path, denied);
  return common::GetMessageWithTwoParam("DELETE_FILE_ERROR", path, denied);
}

common::Result<bool> removeAllConfigFiles() {
  auto lock = ConfigLock::Acquire();
  if (!lock) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("CONFIG_CLEAR_ERROR", lock.error().errMessage)));
  }
  fixedContentWriter zeros("0");
  fixedContentWriter ones("1");
  randomContentWriter random;
  writeContentToFile(zeros, util::ConfigFilePath);
  writeContentToFile(ones, util::ConfigFilePath);
  writeContentToFile(random, util::ConfigFilePath);
  std::error_code ec;
  std::filesystem::remove_all(util::ConfigFilePath, ec);
  if (ec) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam(
        "CONFIG_CLEAR_ERROR", handleClearConfigureError(ec, util::ConfigFilePath))));
  }
  bool all = true;
  for (const std::string& path : {util::CipherFilePath, util::RootDirPath}) {
    std::filesystem::remove_all(path, ec);
    if (ec) {
      common::Errorln(handleClearConfigureError(ec, path));
      all = false;
    }
  }
  return all;
}

void ClearAllConfigure() {
  if (!util::IsPathExist({util::CipherFilePath, util::ConfigFilePath, util::RootDirPath})) {
    common::Infoln(common::GetMessage("NO_CONFIGURE_TO_CLEAR_TIPS"));
    return;
  }
  common::ConfirmationWithOutLineWrap(common::GetMessage("ASK_SURE_CLEAR_CONFIGURE"));
  auto yes = util::ReadUserConfirm();
  if (!yes) {
    common::Errorln(yes.error());
    return;
  }
  if (!*yes) {
    common::Infoln(common::GetMessage("CANCELED_CLEAR_CONFIGURE"));
    return;
  }
  auto removed = removeAllConfigFiles();
  if (!removed) {
    common::Errorln(removed.error());
    return;
  }
  util::CliLogInfoAndInfoln(common::GetMessage(*removed ? "CONFIGURE_DELETE_SUCCESS" : "CONFIG_CLEAR_FINISH_TIPS"));
}

}  // namespace orvex::config
