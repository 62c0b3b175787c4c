// Completion of an API call's path parameter project_id in the interactive
// shell from the projects the identity service knows for the region, and
// of --cli-region once one of those ids was taken.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/completion_request.h"
#include "common/errors.h"
#include "common/param_model.h"
#include "model/context.h"

namespace orvex::cli {

// Project id -> region of the ids offered last; lives for the whole process.
std::map<std::string, std::string>& promptedProjectRegions();

// Whether `p` gets its values from the identity service: in the shell, for
// the path parameter project_id of a cloud service.
bool completeProjectID(std::string_view serviceCategory, const common::InnerParam& p);

// "--project_id=<quoted id>" with "ProjectName: <name>" per project of the
// region, sorted; records each id's region. Empty when no valid profile can
// be built or the identity service cannot be reached.
std::vector<Suggest> completeProjectIDValue(model::Context& ctx, const common::InputParam& region);

// The recorded region of the typed project_id, or "". With no project_id
// typed the record is emptied.
std::string projectIdIsPrompted(const common::InputParams& typed);

// Gives the command a temporary profile from the typed credential options
// when it has no valid one.
common::Result<void> buildPromptProjectIdProfile(model::Context& ctx, const common::InputParam& region);

// Copies the typed profile, mode and credential options of `ctx` into the
// option and credential maps of `fresh`, unquoted and with custom values
// resolved.
common::Result<void> buildCtxParam(model::Context& ctx, model::Context& fresh);

}  // namespace orvex::cli
