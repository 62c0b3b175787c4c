#include "config/custom_params.h"

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/text.h"
#include "config/param_tables.h"
#include "config/terminal_input.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

constexpr int kMaxTurns = 20;
constexpr size_t kMaxNameChars = 128;

size_t Utf8Chars(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

constexpr std::string_view kCustomPrefix = "custom.";

}  // namespace

void HandleEOFErr(const common::CliErrorType& err) {
  if (common::IsInputEndOrInterrupt(err)) {
    common::WriteText(nullptr, "\n");
    return;
  }
  common::Errorln(common::UseTagError(err.errMessage));
}

common::Result<std::string> readCustomParamName() {
  auto name = util::ReadPlainTextInput();
  if (!name) return common::Fail(name.error());
  if (name->empty()) return common::Fail(common::CliErrorType{common::GetMessage("CUSTOM_PARAM_NAME_IS_NULL_STRING_ERROR")});
  if (Utf8Chars(*name) > kMaxNameChars) {
    return common::Fail(
        common::CliErrorType{common::GetMessageWithOneParam("CUSTOM_PARAM_KEY_LEN_ERROR", std::to_string(kMaxNameChars))});
  }
  return *name;
}

void saveCustomParam(configuration& c, Profile p) {
  p.SetConfiguration(&c);
  if (!p.CustomParam) p.CustomParam.emplace();
  for (int turn = 0; turn < kMaxTurns; ++turn) {
    common::WriteText(nullptr, common::GetMessage("INPUT_CUSTOM_NAME_TIPS"));
    auto name = readCustomParamName();
    if (!name) {
      HandleEOFErr(name.error());
      return;
    }
    if (p.CustomParam->count(*name)) {
      common::ConfirmationWithOutLineWrap(common::GetMessage("CUSTOM_PARAM_HAS_EXIST_IN_PROFILE_TIPS"));
      auto overwrite = util::ReadUserConfirm();
      if (!overwrite) {
        common::Errorln(overwrite.error());
        return;
      }
      if (!*overwrite) continue;
    }
    common::WriteText(nullptr, common::GetMessage("WHETHER_ENCRYPT_CUSTOM_VALUE_TIPS"));
    auto encrypt = util::ReadUserConfirm();
    if (!encrypt) {
      common::Errorln(encrypt.error());
      return;
    }
    common::WriteText(nullptr, common::GetMessage("INPUT_CUSTOM_VALUE_TIPS"));
    CustomValue cv;
    cv.IsEncrypted = *encrypt;
    if (*encrypt) {
      auto value = readAnonymousInputValue();
      if (!value) {
        HandleEOFErr(value.error());
        return;
      }
      auto text = p.SetEncryptCustomValue(*name, *value);
      ClearByteMemory(*value);
      if (!text) {
        HandleEOFErr(text.error());
        return;
      }
      cv.Value = std::move(*text);
    } else {
      auto value = util::ReadPlainTextInput();
      if (!value) {
        HandleEOFErr(value.error());
        return;
      }
      cv.Value = std::move(*value);
    }
    (*p.CustomParam)[*name] = std::move(cv);
    c.modifyAndSetCurrentProfile(p);
    if (auto r = saveConfiguration(c); !r) {
      common::Errorln(r.error());
      return;
    }
    common::Infoln(common::GetMessage("LAST_CUSTOM_PARAM_HAS_SAVED_TIPS"));
  }
}

void setCustomParam(Conf& conf, const common::InputParams& params) {
  if (auto r = conf.GetConfigurationErr(); !r) {
    if (!IsNoConfigExistError(r.error())) common::CLIDebug("Failed to obtain configuration file to modify.");
    common::Errorln(r.error());
    return;
  }
  configuration& c = *conf.Configuration;
  std::string name;
  if (auto p = FindReservedParam(params, "profile")) {
    name = p->Value;
  } else {
    if (c.Profiles.empty()) {
      common::Errorln(
          common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILES_NOT_EXIST_ERROR", util::CliName)));
      return;
    }
    common::ConfirmationWithOutLineWrap(
        common::GetMessageWithOneParam("ADD_CUSTOM_PARAM_TO_CURRENT_PROFILE_TIPS", c.CurrentProfile));
    auto yes = util::ReadUserConfirm();
    if (!yes) {
      common::Errorln(yes.error());
      return;
    }
    if (!*yes) {
      util::CliLogInfoAndInfoln(common::GetMessage("CANCELED_CONFIG_CUSTOM_TIPS"));
      return;
    }
    name = c.CurrentProfile;
  }
  auto [p, found] = c.GetProfile(name);
  if (!found) {
    common::Errorln(
        common::UseTagError(common::GetMessageWithOneParam("CONFIG_CURRENT_PROFILE_NO_SET_ERROR", name)));
    return;
  }
  saveCustomParam(c, std::move(p));
}

void deleteProfileCustomParam(configuration& c, std::string_view profileName, std::string_view key) {
  const int i = c.getProfileIndex(profileName);
  if (i < 0) {
    common::Errorln(
        common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", profileName)));
    return;
  }
  Profile p = c.Profiles[static_cast<size_t>(i)];
  if (!key.empty()) {
    if (!p.CustomParam || !p.CustomParam->count(std::string(key))) {
      common::Errorln(common::UseTagError(
          common::GetMessageWithTwoParam("CUSTOM_PARAM_NOT_EXIST_IN_PROFILE_ERROR", profileName, key)));
      return;
    }
    p.CustomParam->erase(std::string(key));
  } else {
    p.CustomParam.reset();
  }
  c.Profiles[static_cast<size_t>(i)] = std::move(p);
  c.BindProfiles();
  if (auto r = saveConfiguration(c); !r) {
    common::Errorln(r.error());
    return;
  }
  if (!key.empty()) {
    util::CliLogInfoAndInfoln(
        common::GetMessageWithTwoParam("DELETE_SPECIFY_CUSTOM_PARAM_IN_PROFILE_SUCCESS", profileName, key));
  } else {
    util::CliLogInfoAndInfoln(common::GetMessageWithOneParam("DELETE_ALL_CUSTOM_PARAM_IN_PROFILE_SUCCESS", profileName));
  }
}

common::Result<void> GetCustomParamValue(std::string_view shownName, common::InputParam& param, const Profile& p) {
  auto notFound = [&] {
    return common::Fail(common::UseTagError(common::GetMessageWithFourParam(
        "CUSTOM_PARAM_CAN_NOT_FIND_IN_PROFILE_ERROR", p.ProfileName, shownName, util::CliName, p.ProfileName)));
  };
  if (!p.CustomParam || p.CustomParam->empty()) return notFound();
  std::string_view name = param.Value;
  if (name.starts_with(kCustomPrefix)) name.remove_prefix(kCustomPrefix.size());
  auto it = p.CustomParam->find(std::string(name));
  if (it == p.CustomParam->end()) return notFound();
  if (it->second.IsEncrypted) {
    param.IsEncrypt = true;
    if (it->second.Value.empty()) {
      param.Value.clear();
      return {};
    }
    auto plain = p.decryptData(it->second.Value);
    if (!plain) {
      return common::Fail(common::CliTagError(
          common::GetMessageWithTwoParam("CUSTOM_PARAM_PARSE_ERROR", shownName, plain.error().errMessage)));
    }
    param.Value = plain->str();
    return {};
  }
  param.Value = it->second.Value;
  return {};
}

common::Result<void> GetCustomProfileByProfileName(Conf& conf, common::InputParam& param, std::string_view shownName) {
  if (param.Value.empty()) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", shownName)));
  }
  if (param.IsCustom || param.Value.starts_with(kCustomPrefix)) {
    return common::Fail(common::UseTagError(common::GetMessage("PROFILE_VALUE_CAN_NOT_BE_CUSTOM_PARAM_ERROR")));
  }
  param.HasParsed = true;
  return conf.GetProfileByConf(param.Value);
}

}  // namespace orvex::config
