// `configure set`: global settings and one profile from the command line,
// saved once at the end. Any failure before the save leaves config.json as
// it was.
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/configure_ops.h"
#include "config/custom_params.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "config/sso_profile.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// The typed value of a reserved parameter and the name it was typed under.
struct Typed {
  std::string name;
  std::string value;
  bool given = false;
};

Typed Get(const common::InputParams& params, std::string_view shortName) {
  Typed t;
  if (auto p = FindReservedParam(params, shortName, &t.name)) {
    t.value = p->Value;
    t.given = true;
  }
  return t;
}

// Removes a global setting's parameter (either form) once it is applied.
void Consume(common::InputParams& params, std::string_view shortName) {
  params.erase(CliFormOf(shortName));
  params.erase(std::string(shortName));
}

common::Result<configuration> createConfigureByParam(common::InputParams& params) {
  util::Dea dea = util::Dea::Intl;
  if (InDeaChoiceStations()) {
    if (auto p = FindReservedParam(params, "cli-local-dea")) {
      auto parsed = util::ParseDea(p->Value);
      if (!parsed) {
        return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
            "CONFIG_ENUM_UNSUPPORT_ERROR", "cli-local-dea", BracketJoined(util::GetDeaList()))));
      }
      dea = *parsed;
      Consume(params, "cli-local-dea");
    }
  }
  return createConfigurationByDea(dea);
}

// The question before the "default" profile of the hosted browser shell is
// changed: go on?
common::Result<bool> continueInTarnwick(Conf& conf, std::string_view target) {
  configuration& c = *conf.Configuration;
  const bool applies = common::CheckTarnwick() && c.getProfileIndex("default") >= 0 &&
                       (target == "default" || (target.empty() && c.CurrentProfile == "default"));
  if (!applies) return true;
  if (common::YesFlag) {
    common::YesFlag = false;
    return true;
  }
  common::ConfirmationWithOutLineWrap(common::GetMessage("ASK_SURE_SET_TARNWICK"));
  return util::ReadUserConfirm();
}

common::Result<void> setDeaByInputParam(configuration& c, common::InputParams& params) {
  auto p = FindReservedParam(params, "cli-local-dea");
  if (!p || p->Value.empty()) return {};
  if (!InDeaChoiceStations()) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_INVALID_ERROR", "cli-local-dea")));
  }
  const std::string value = p->Value;
  Consume(params, "cli-local-dea");
  return c.changeDea(value);
}

// The global part of `configure set`, each applied setting removed from `params`.
common::Result<void> modifyCommonConfig(configuration& c, common::InputParams& params) {
  if (auto r = setDeaByInputParam(c, params); !r) return r;
  if (auto t = Get(params, "lang"); t.given && !t.value.empty()) {
    c.Language = t.value;
    Consume(params, "lang");
  }
  if (auto t = Get(params, "cli-offline"); t.given && !t.value.empty()) {
    c.Offline = t.value;
    Consume(params, "cli-offline");
  }
  if (auto t = Get(params, "cli-agree-privacy-statement"); t.given && !t.value.empty()) {
    c.setAgreePrivacy(t.value);
    Consume(params, "cli-agree-privacy-statement");
  }
  if (auto t = Get(params, "cli-warning"); t.given && !t.value.empty()) {
    c.Warning = t.value;
    Consume(params, "cli-warning");
  }
  if (auto t = Get(params, "cli-auth-encrypt"); t.given && !t.value.empty()) {
    Consume(params, "cli-auth-encrypt");
    return c.rebuildByAuthEncrypt(t.value);
  }
  return {};
}

common::Result<void> setAgAuthParam(const common::InputParams& params, Profile& p) {
  const std::pair<std::string_view, std::string*> fields[] = {{"cli-agency-domain-id", &p.AgencyDomainId},
                                                              {"cli-agency-domain-name", &p.AgencyDomainName},
                                                              {"cli-agency-name", &p.AgencyName},
                                                              {"cli-source-profile", &p.SourceProfile}};
  for (const auto& [name, field] : fields) {
    if (auto t = Get(params, name); !t.value.empty()) *field = t.value;
  }
  return {};
}

common::Result<void> setAuthParam(const common::InputParams& params, Profile& p) {
  (void)setAgAuthParam(params, p);
  setSsoAuthParam(params, p);
  if (auto r = SetAKSKAuthParam(params, p); !r) return r;
  const Typed token = Get(params, "X-Auth-Token");
  return p.SetToken(token.name, token.value);
}

}  // namespace

common::Result<void> SetAKSKAuthParam(const common::InputParams& params, Profile& p) {
  const Typed ak = Get(params, "access-key");
  const Typed sk = Get(params, "secret-key");
  if (!ak.given || !sk.given) return {};
  if (auto r = p.checkOldAkSk(ak.value, sk.value); !r) return r;
  if (auto r = p.SetAkAndSk(ak.name, sk.name, ak.value, sk.value); !r) return r;
  const Typed token = Get(params, "security-token");
  return p.SetSecToken(token.given ? token.name : "cli-security-token", token.value);
}

common::Result<void> setProfileValue(const common::InputParams& params, Profile& p) {
  if (auto t = Get(params, "profile"); !t.value.empty()) p.ProfileName = t.value;
  if (auto t = Get(params, "mode"); t.given) {
    if (auto r = p.SetAuthMode(t.name, t.value); !r) return r;
  }
  if (auto r = setAuthParam(params, p); !r) return r;
  if (auto t = Get(params, "region"); !t.value.empty()) p.Region = t.value;
  if (auto t = Get(params, "retry-count"); t.given) {
    if (auto r = p.SetRetryCount(t.name, t.value); !r) return common::Fail(common::UseTagError(r.error()));
  }
  if (auto t = Get(params, "cli-skip-secure-verify"); t.given) {
    if (auto r = p.SetSkpSecureVerify(t.name, t.value, true); !r) return r;
  }
  {
    const Typed t = Get(params, "read-timeout");
    if (auto r = p.setReadTimeout(t.name, t.value); !r) return common::Fail(common::UseTagError(r.error()));
  }
  {
    const Typed t = Get(params, "connect-timeout");
    if (auto r = p.setConnectTimeout(t.name, t.value); !r) return common::Fail(common::UseTagError(r.error()));
  }
  if (auto t = Get(params, "project-id"); t.given) {
    if (auto r = p.SetProjectId(t.name, t.value); !r) return common::Fail(common::UseTagError(r.error()));
  }
  if (auto t = Get(params, "domain-id"); !t.value.empty()) {
    if (p.AuthMode != "AKSK") {
      return common::Fail(common::UseTagError(
          common::GetMessageWithTwoParam("CONFIG_NOT_AKSK_DOMAINID_ERROR", t.name, p.AuthMode)));
    }
    if (auto r = p.SetDomainId(t.name, t.value); !r) return common::Fail(common::UseTagError(r.error()));
  }
  return {};
}

common::Result<void> ModifyProfile(configuration& c, std::string_view profileName, common::InputParams& params) {
  std::string target(profileName);
  if (target.empty()) target = c.CurrentProfile;
  if (target.empty()) target = "default";
  auto [p, found] = c.GetProfile(target);
  if (!found) {
    if (auto r = checkNewSet(params); !r) return r;
  }
  if (auto r = setProfileValue(params, p); !r) return r;
  c.modifyAndSetCurrentProfile(p);
  return {};
}

common::Result<void> ModifyAndSaveConfiguration(configuration& c, std::string_view profileName,
                                                common::InputParams& params) {
  if (auto r = modifyCommonConfig(c, params); !r) return r;
  if (!params.empty()) {
    if (auto r = ModifyProfile(c, profileName, params); !r) return r;
  }
  return saveConfiguration(c);
}

namespace {

common::Result<void> setProfileContent(Conf& conf, common::InputParams& params) {
  if (auto r = conf.GetConfigurationErr(); !r) {
    if (!IsNoConfigExistError(r.error())) {
      common::CLIDebug("Failed to obtain configuration file to modify.");
      return r;
    }
    auto created = createConfigureByParam(params);
    if (!created) return common::Fail(common::CliTagError(created.error()));
    conf.Configuration = std::make_shared<configuration>(std::move(*created));
    conf.GetErr.reset();
  }
  const std::string target = ReservedParamValue(params, "profile");
  auto go = continueInTarnwick(conf, target);
  if (!go) return common::Fail(go.error());
  if (!*go) {
    util::CliLogInfoAndInfoln(common::GetMessage("CANCELED_SET_DEFAULT_PROFILE"));
    return {};
  }
  // The loaded configuration stays untouched until the save succeeds: the
  // steps work on a copy, so a failure half-way changes nothing of this run.
  configuration work = *conf.Configuration;
  common::InputParams ssoView = params;
  if (auto r = ModifyAndSaveConfiguration(work, target, params); !r) return r;
  *conf.Configuration = std::move(work);
  if (needSsoLogin(*conf.Configuration, ssoView)) {
    util::CliLogInfoAndInfoln(common::GetMessageWithTwoParam("CONFIG_SET_SSO_PARAM_SUCCESS", util::CliName,
                                                             conf.Configuration->CurrentProfile));
  } else {
    util::CliLogInfoAndInfoln(common::GetMessage("CONFIG_SET_SUCCESS"));
  }
  return {};
}

}  // namespace

void SetConfigure(Conf& conf, common::InputParams& params) {
  if (ReservedParamValue(params, "custom") == "true") {
    if (common::InteractiveFlag) {
      common::Errorln(common::UseTagError(common::GetMessage("COMMAND_CAN_NOT_EXECUTE_IN_INTERACTIVE_MODE_ERROR")));
      return;
    }
    setCustomParam(conf, params);
    return;
  }
  if (auto r = setProfileContent(conf, params); !r) common::Errorln(r.error());
}

}  // namespace orvex::config
