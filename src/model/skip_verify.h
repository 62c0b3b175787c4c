// The run-wide decision whether TLS certificate verification is skipped.
// The HTTP client reads it as SkipSecureVerifyDecision (model/http_client.h).
#pragma once

#include <memory>
#include <utility>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/command.h"

namespace orvex::model {

struct SkipSecureVerify {
  bool isSkipSecureVerify = false;
  bool isHandled = false;  // the decision is taken; later questions return it
  common::InputParamPtr skipSecureVerifyParam;  // typed cli-skip-secure-verify
  common::InputParamPtr profileParam;           // typed profile
  common::InputParamPtr cliProfileParam;        // typed cli-profile
  Command* command = nullptr;
  common::InputParams* params = nullptr;        // the typed parameters of the command

  void SetIsSkpSecureVerify(bool v) { isSkipSecureVerify = v; }
};

// The record of the current command; null before the first decision.
std::shared_ptr<SkipSecureVerify>& CurrentSkipSecureVerify();

// Makes a new decision for `cmd` (replacing the run-wide one): a typed
// cli-skip-secure-verify must be "true" or "false" ("true" is confirmed by
// the user and logged); without one the chosen profile's setting applies.
// No configuration is no error (certificates are then verified).
// Errors: CONFIG_ENUM_UNSUPPORT_ERROR [USE_ERROR], CUSTOM_PARAM_PARSE_ERROR,
// the confirmation's read error, the configuration's error.
common::Result<void> BuildSkpSecureVerify(Command& cmd, common::InputParams& params);

// Resolves a custom value of the typed option and checks it.
common::Result<void> setSkipSecureVerify(SkipSecureVerify& record);

// Takes (or returns the taken) decision of the run-wide record.
common::Result<bool> verificationSkpSecureVerify(bool isConfigure);

// Chooses the profile by the record's profile parameters. The flag is true
// when the failure is a missing configuration or a configuration without
// profiles.
std::pair<bool, common::Result<void>> setProfileForCommandByParam(SkipSecureVerify& record);

// Warns once when both cli-profile and profile are typed; profile then
// belongs to the API.
void promptProfilePriority(SkipSecureVerify& record);

// The error-level log line that verification was skipped for this command.
void recordSkipLog(const SkipSecureVerify& record);

}  // namespace orvex::model
