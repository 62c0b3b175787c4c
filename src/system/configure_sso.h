// `configure sso`: records the single-sign-on settings of a profile, checks
// them, and runs the sign-in (or sign-out) through the registered login flow.
#pragma once

#include "common/param_model.h"
#include "config/configuration.h"

namespace orvex::system {

// The operation `configure sso`. `skipConfirmed` is the run-wide answer to
// the certificate-verification question of cli-skip-secure-verify=true.
void GetSsoAuth(config::Conf& conf, const common::InputParams& params, bool skipConfirmed);

}  // namespace orvex::system
