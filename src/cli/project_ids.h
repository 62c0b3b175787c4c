// The account's domain id, the project id of a region (created for a token
// profile on a global service when missing), its sub-projects, and the
// public regions, asked of the identity service with the call's own
// credentials. The "set" routines never fail a call: they warn instead.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/context.h"

namespace orvex::cli {

// Sends a prepared identity-request context over the identity hosts, signed
// with its profile; the first JSON answer of a 2xx response. A credential
// failure ends at once; otherwise the last failure, [OPENAPI_ERROR].
common::Result<nlohmann::json> sendRequestForId(model::Context* ctx);

common::Result<std::string> getDomainIdFromRemote(model::Context& ctx);
// The domain id into cmd.Profile, else the configured profile's, with warnings.
void setDomainIdByRemote(model::Context& ctx);

// The project named after the region; `usedCtx` receives the identity
// context of the lookup (for the sub-project list).
common::Result<std::string> getParentProjectIdFromRemote(model::Context& ctx, const common::InputParam& region,
                                                         std::shared_ptr<model::Context>* usedCtx = nullptr);
// The project id into cmd.Profile, else the configured profile's, with warnings.
void setProjectIdByRemote(model::Context& ctx, common::InputParam& region);
// Project id -> name: the region's project and the first 30 sub-projects;
// empty when the lookup fails.
std::map<std::string, std::string> GetProjectIdsFromRemote(model::Context& ctx, const common::InputParam& region);

// Creates the project named after the profile's region under its domain
// (public regions only). Errors are untagged.
common::Result<std::string> createProjectId(model::Context& ctx);
common::Result<std::vector<std::string>> getPublicRegionList(model::Context& ctx);

// Answer readers (untagged errors).
common::Result<std::string> parseDomainId(const nlohmann::json& body);
// `emptyList` is set only for an empty "projects" list.
common::Result<std::string> parseParentProjectId(const nlohmann::json& body, bool* emptyList);
void parseChildProjectIds(const nlohmann::json& body, std::map<std::string, std::string>& out);
common::Result<std::vector<std::string>> parsePublicRegionList(const nlohmann::json& body);

}  // namespace orvex::cli
