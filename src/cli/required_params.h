// The required-parameter check of a service call: which required API
// parameters the user must type and which the tool fills itself.
#pragma once

#include <vector>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/command.h"
#include "model/context.h"

namespace orvex::cli {

// The required parameters of the command (alternatives of a oneOf / anyOf
// schema left out), in definition order. Sets HasProjectIdParam for a path
// project_id the tool fills and HasDomainIdParam for a path domain_id of a
// global service.
std::vector<const common::InnerParam*> getRequiredParams(model::Command& cmd);

// Fails with PARAM_REQUIRED_MISSING_ERROR [USE_ERROR] naming the required
// parameters neither typed nor filled by the tool (at most ten, then "...").
// A JSON input file supplies the parameters: nothing is checked then.
common::Result<void> checkRequiredParam(model::Context& ctx);

}  // namespace orvex::cli
