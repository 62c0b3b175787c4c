#include "system/configure_sso.h"

#include "common/console.h"
#include "common/messages.h"
#include "config/custom_params.h"
#include "config/param_tables.h"
#include "config/sso_profile.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::system {
namespace {

// Without a registered sign-in flow the login fails the way a refused login does.
common::Result<void> NoLoginFlow(config::Profile&) {
  return common::Fail(common::CliTagError(
      common::GetMessageWithOneParam("CONFIG_SSO_LOGIN_ERROR", "single sign-on is not available in this build")));
}

// A failed sign-in. Only the end of the user's own input (or an interrupted
// question, tagged [USE_ERROR]) is passed over with an empty line: a dropped
// connection is no answer that ended and must still be reported.
void PrintLoginError(const common::CliErrorType& err) {
  if (err.errTag == common::ErrTag::Use) {
    config::HandleEOFErr(err);
    return;
  }
  common::Errorln(common::UseTagError(err.errMessage));
}

}  // namespace

void GetSsoAuth(config::Conf& conf, const common::InputParams& params, bool skipConfirmed) {
  if (!conf.Configuration || (conf.GetErr && config::IsNoConfigExistError(*conf.GetErr))) {
    auto created = config::createConfigurationByDea(util::Dea::Intl);
    if (!created) {
      common::Errorln(created.error());
      return;
    }
    conf.Configuration = std::make_shared<config::configuration>(std::move(*created));
    conf.GetErr.reset();
  } else if (conf.GetErr) {
    common::Errorln(*conf.GetErr);
    return;
  }
  std::string operation = "login";
  if (auto op = config::FindReservedParam(params, "cli-operate")) {
    if (op->Value != "login" && op->Value != "logout") {
      common::Errorln(common::UseTagError(
          common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-operate", "[login|logout]")));
      return;
    }
    operation = op->Value;
  }
  auto built = config::BuildSsoProfile(conf, params, operation, skipConfirmed);
  if (!built) {
    config::HandleEOFErr(built.error());
    return;
  }
  config::Profile p = std::move(*built);
  config::configuration& c = *conf.Configuration;
  if (operation == "logout") {
    p.ResetSsoAllAuth();
    if (auto r = c.ModifyAndSaveProfile(p); !r) {
      common::Errorln(common::UseTagError(common::GetMessageWithOneParam("CONFIG_SAVE_FILE_ERROR", r.error().errMessage)));
      return;
    }
    common::Infoln(common::GetMessage("CONFIG_SSO_LOGOUT_SUCCESS"));
    return;
  }
  config::SsoLoginFn login = config::RegisteredSsoLogin();
  if (!login) login = &NoLoginFlow;
  if (auto r = login(p); !r) {
    PrintLoginError(r.error());
    p.ResetSsoAllAuth();
    if (auto s = c.ModifyAndSaveProfile(p); !s) {
      common::DebugAndLog(common::Sprintf("Record sso param message to profile %s failed.", p.ProfileName));
    }
    if (!config::FindReservedParam(params, "profile")) {
      common::Warnln(common::GetMessageWithTwoParam("CONFIG_SSO_LOGIN_FAILED_ERROR", util::CliName, p.ProfileName));
    }
    return;
  }
  if (auto r = c.ModifyAndSaveProfile(p); !r) {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("CONFIG_SAVE_FILE_ERROR", r.error().errMessage)));
    return;
  }
  common::Infoln(common::GetMessage("CONFIG_SSO_SUCCESS"));
}

}  // namespace orvex::system
