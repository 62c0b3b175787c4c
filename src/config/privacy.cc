#include "config/privacy.h"

#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "config/param_tables.h"
#include "config/time_record.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config {

bool IsPrivacyExemptStation() { return InPrivacyExemptStations(); }

bool ConfirmAccessToNetwork(Conf& conf) {
  if (conf.Configuration && conf.Configuration->AgreePrivacy == "true") return true;
  if (IsPrivacyExemptStation()) return true;
  common::ConfirmationWithOutLineWrap(common::GetPrivacyStatementMessage(Station()));
  return askForAgreePrivacy(conf);
}

bool askForAgreePrivacy(Conf& conf) {
  auto yes = util::ReadUserConfirm();
  if (!yes) {
    common::Errorln(yes.error());
    return false;
  }
  if (!*yes) return false;
  if (!conf.GetErr && conf.Configuration) {
    conf.Configuration->setAgreePrivacy("true");
    if (auto r = saveConfiguration(*conf.Configuration); !r) common::Errorln(r.error());
    util::CliLogWarning(common::GetMessageWithOneParam("CONNECT_NETWORK_TIPS", util::ProductName));
    return true;
  }
  if (!conf.GetErr || IsNoConfigExistError(*conf.GetErr)) {
    if (auto r = SaveAgreePrivacyToFile(conf); !r) {
      common::Errorln(common::UseTagError(r.error()));
      return false;
    }
    return true;
  }
  common::Errorln(common::UseTagError(*conf.GetErr));
  return false;
}

common::Result<void> SaveAgreePrivacyToFile(Conf& conf) {
  auto created = createConfigurationByDea(util::Dea::Intl);
  if (!created) {
    conf.Configuration = std::make_shared<configuration>();
    conf.GetErr = created.error();
    return common::Fail(created.error());
  }
  conf.Configuration = std::make_shared<configuration>(std::move(*created));
  conf.GetErr.reset();
  conf.Configuration->setAgreePrivacy("true");
  return saveConfiguration(*conf.Configuration);
}

void SetAgreePrivacyByTimeRecord(Conf& conf) {
  if (!conf.GetErr) return;
  if (!conf.Configuration) conf.Configuration = std::make_shared<configuration>();
  if (IsNoConfigExistError(*conf.GetErr)) {
    if (hasAgreePrivacy()) {
      // SaveAgreePrivacyToFile replaces the configuration; the missing-file
      // error stays the load error when it fails.
      const common::CliErrorType loadErr = *conf.GetErr;
      if (SaveAgreePrivacyToFile(conf)) {
        resetPromptNetwork();
      } else {
        conf.GetErr = loadErr;
        conf.Configuration->setAgreePrivacy("true");
      }
      return;
    }
    conf.Configuration->setAgreePrivacy(GetAgreePrivacyByEnv());
    return;
  }
  conf.Configuration->setAgreePrivacy(GetAgreePrivacyByTimeRecord());
}

}  // namespace orvex::config
