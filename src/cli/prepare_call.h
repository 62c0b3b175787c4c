// Preparing a service call: the typed parameters checked and filed, then the
// API's request template completed into the request the sending loop signs
// and sends once per host.
#pragma once

#include <string>
#include <utility>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/cli_request.h"
#include "model/context.h"

namespace orvex::cli {

// JSON input, filing and validation, required parameters, output options,
// the profile that signs the call, the waiter and the retry count. The first
// error is returned unchanged.
common::Result<void> BuildCLIContext(model::Context& ctx, common::InputParam& region);

// The retry count from cli-retry-count (0 to 5) or the profile.
common::Result<void> checkRetryCount(model::Context& ctx);

// A copy of the command's request template completed by buildRequest; the
// caller sends nothing on an error.
common::Result<model::CLIRequest> constructCLIRequest(model::Context& ctx, common::InputParam& region);

// Hosts, path, query, body, form data, headers, cookies, scheme, one
// authentication mode per host, and the X-Project-Id / X-Domain-Id header of
// AK/SK calls.
common::Result<void> buildRequest(model::Context& ctx, model::CLIRequest& req, common::InputParam& region);

common::Result<void> buildAuthMode(model::Context& ctx, model::CLIRequest& req);
common::Result<void> addDomainIdHeader(model::Context& ctx, model::CLIRequest& req);
void addProjectIdHeader(model::Context& ctx, model::CLIRequest& req, common::InputParam& region);

// (key, value) of "project_id" (else the last "project-id") in the JSON
// input's path group; two empty texts when none.
std::pair<std::string, std::string> getJsonInputProjectId(const model::Context& ctx);

}  // namespace orvex::cli
