// Custom parameters: the dialogue that adds them, their deletion and the
// resolution of "custom.<name>" references.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/configuration.h"
#include "config/secret_bytes.h"

namespace orvex::config {

// `configure set --cli-custom=true`: up to 20 turns of name, encrypt choice
// and value, each saved at once. Prints its outcome.
void setCustomParam(Conf& conf, const common::InputParams& params);
void saveCustomParam(configuration& c, Profile p);

// One non-empty name of at most 128 characters.
common::Result<std::string> readCustomParamName();

// Prints a line end for an interrupted or ended input (by its kind);
// otherwise prints the message as a [USE_ERROR] error.
void HandleEOFErr(const common::CliErrorType& err);

// `configure delete` of custom parameters; an empty key removes all of them.
void deleteProfileCustomParam(configuration& c, std::string_view profileName, std::string_view key);

// Replaces the value of `param` ("custom.<name>") by the profile's custom
// parameter of that name, decrypting it and marking the parameter secret when
// stored encrypted.
common::Result<void> GetCustomParamValue(std::string_view shownName, common::InputParam& param, const Profile& p);

// Loads the profile named by `param` into conf.CustomProfile.
common::Result<void> GetCustomProfileByProfileName(Conf& conf, common::InputParam& param, std::string_view shownName);

}  // namespace orvex::config
