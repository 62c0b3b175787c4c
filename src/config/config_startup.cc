/*
 * Sets up the command's names and paths, loads config.json into the caller's Conf and applies its
 * settings process-wide, or fixed defaults when the load fails in a way that start-up tolerates.
 */
#include "config/config_startup.h"

#include "common/editions.h"
#include "common/console.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/privacy.h"
#include "util/paths.h"

namespace orvex::config {

void setDefaultGlobalVars() {
  common::SetLanguageVars(common::MessageLanguage);
  util::SetMetadataPath("false");
  common::SetWarnMode(true);
}

common::Result<void> SetGlobalModeByConfiguration(Conf& conf, bool lenient) {
  conf.GetLocalConfiguration();
  // An error in applying the settings goes back even when lenient is set, which excuses load
  // errors.
  if (!conf.GetErr) return conf.Configuration->SetGlobalVarsByConfigureAndCheck(lenient);
  if (lenient || IsNoConfigExistError(*conf.GetErr)) {
    SetAgreePrivacyByTimeRecord(conf);
    setDefaultGlobalVars();
    return {};
  }
  return common::Fail(*conf.GetErr);
}

common::Result<void> SetDefaultPathAndGlobalMode(Conf& conf, const std::vector<std::string>& args) {
  // Must come first: the load reads util::ConfigFilePath.
  if (auto r = util::SetCliNameAndDefaultPath(); !r) return r;
  return SetGlobalModeByConfiguration(conf, common::IsConfigureCommand(args));
}

}  // namespace orvex::config
