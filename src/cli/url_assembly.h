// The host list, URL path and query of a service call, each with its masked
// copy in the context's DebugRequest.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/cli_request.h"
#include "model/context.h"

namespace orvex::cli {

// cli-endpoint replaces the host list by that one host; the debug host list
// follows (masked when the option is secret). Every host must be a host name
// or IPv6 literal with an optional port (model::ValidRequestHost), else
// INVALID_REQUEST_HOST_ERROR naming it as shown: [USE_ERROR] for a typed
// endpoint, [CLI_ERROR] for one of the endpoint list.
common::Result<void> buildEndpointAndHostList(model::Context& ctx, model::CLIRequest& req);

// Fills the path's placeholders. Values are percent-encoded so that no value
// can add a path segment, a query or a fragment; a value holding a control
// character or a ".." segment is refused (PARAM_INVALID_TYPE_VALUE_ERROR,
// [USE_ERROR]). project_id and domain_id come from the typed ids or the
// profile. Errors: PARAM_REQUIRED_MISSING_ERROR, PARSE_PATH_FAILED_ERROR (also
// [CLI_ERROR] for a template path that does not begin with "/").
common::Result<void> buildPath(model::Context& ctx, model::CLIRequest& req, common::InputParam& region);

// "?" and the query parameters (names and values percent-encoded), or
// nothing when there are none.
common::Result<void> buildQuery(model::Context& ctx, model::CLIRequest& req);

// Placeholder substitution: every "{{name}}" of the map's names.
std::string assignToPath(std::string path, const std::map<std::string, std::string>& values);
// No placeholder and no "{" may be left in an assembled path.
common::Result<void> isPathValid(std::string_view path);

// The missing-parameter rule of every position: a required parameter without
// entry fails with PARAM_REQUIRED_MISSING_ERROR [USE_ERROR] unless the white
// list takes it for the service category.
common::Result<void> CheckMissingParam(const model::Context& ctx, const common::InnerParam& api);
// project_id (not for tool-chain categories) and, for global services,
// domain_id in the path; the credential, date and content-type headers.
bool isInParamWhitelist(std::string_view serviceCategory, const common::InnerParam& api);

// "****" for a secret entry, else its value.
std::string MaskedValue(const common::InputParam& param);

}  // namespace orvex::cli
