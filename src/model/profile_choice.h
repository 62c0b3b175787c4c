// The configured profile whose settings a command reads (the CustomProfile of
// the command's Conf), and the resolution of "custom." values against it.
// Every chooser does nothing when a profile is already chosen.
#pragma once

#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/command.h"
#include "model/context.h"

namespace orvex::model {

// cli-profile, then profile, names the profile; else the current one.
common::Result<void> SetCustomProfile(Command& cmd, const common::InputParams& params);

// For the built-in commands: the cli- form wins and a shadowed short form is
// removed from `params` (with a warning).
common::Result<void> GetSystemCommandCustomProfile(Command& cmd, common::InputParams& params);

// For a service call, while resolving the parameter typed as `resolving`:
// a profile parameter decides (its position settled on the way), else the
// current profile.
common::Result<void> SetApiCustomProfile(Command& cmd, common::InputParams& params, std::string_view resolving);

// Loads the profile named by `param`, typed as `typedName` ("cli-profile" or
// "profile"), unless the short form turns out to belong to the API; may ask
// the user where a short "profile" belongs.
common::Result<void> GetApiCommandCustomProfileByParam(Command& cmd, common::InputParam& param,
                                                       std::string_view typedName);

// Resolves a "custom." value once: chooses the profile when needed
// (CUSTOM_PARAM_PARSE_ERROR around a failure, keeping its tag), replaces the
// value by the profile's custom parameter and marks it resolved.
common::Result<void> ParseCustomParamValue(Context& ctx, common::InputParam& param, std::string_view typedName);

// True when `err` says that there is no configuration or no profile in it.
bool IsNoConfigOrNoProfileError(const common::CliErrorType& err);

}  // namespace orvex::model
