/*
 * Asks the identity service for the account's domain id, a region's project and sub-projects and
 * the public regions, and can create a missing project. The lookups share one path: a separate
 * context with the caller's configuration and profile, buildIamCommand to prepare the call,
 * sendRequestForId to try the hosts, and a parser that checks the JSON before reading it. The set
 * routines store the id in the command's profile and turn to the configured profile when the
 * lookup fails. Creating a project uses two of the other lookups, the public regions and, if
 * needed, the domain id.
 */
#include "cli/project_ids.h"

#include <algorithm>

#include "cli/identity_request.h"
#include "cli/service_hooks.h"
#include "cli/url_assembly.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/run_flags.h"
#include "model/cred_attach.h"
#include "model/profile_choice.h"
#include "model/send_request.h"

namespace orvex::cli {
namespace {

// Carries a message and no tag; sendRequestForId adds the tag to the failures it collects from the
// hosts.
common::CliErrorType Plain(std::string text) { return common::CliErrorType{std::move(text)}; }

// A separate context keeps the lookup's query and body parameters out of the caller's call, while
// the profile passed on makes both use the same credentials.
std::shared_ptr<model::Context> IamContextFor(model::Context& ctx) {
  return model::NewMiddleContext(ctx.Command->Conf, ctx.Command->Profile);
}

// The one non-empty text "id" of the single element of list `member`.
struct SingleIdWords {
  // The JSON key of the list, then the error texts for a value that is no array, for a list
  // without a usable id, and for more than one element.
  std::string_view member, notList, missing, multiple;
};

// emptyList may be null. It is reset first and becomes true only for an empty array; an element
// with a bad id gives the same error text but leaves it false. That lets the caller tell "there is
// none" from an answer it cannot read.
common::Result<std::string> singleId(const nlohmann::json& body, const SingleIdWords& w, bool* emptyList) {
  if (emptyList) *emptyList = false;
  if (!body.is_object() || !body.contains(w.member)) return common::Fail(Plain("incorrect response body"));
  // Reading a missing key from a const JSON object is undefined in this library, so the contains
  // check above has to come first.
  const nlohmann::json& list = body[std::string(w.member)];
  if (!list.is_array()) return common::Fail(Plain(std::string(w.notList)));
  if (list.empty()) {
    if (emptyList) *emptyList = true;
    return common::Fail(Plain(std::string(w.missing)));
  }
  // Several matches are refused, since picking the first could choose the wrong account or
  // project.
  if (list.size() > 1) return common::Fail(Plain(std::string(w.multiple)));
  const nlohmann::json& e = list.front();
  if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || e["id"].get<std::string>().empty()) {
    return common::Fail(Plain(std::string(w.missing)));
  }
  return e["id"].get<std::string>();
}

// The fallback of a failed lookup: the configured profile's id, with a
// warning either way. Empty when there is none.
std::string ConfiguredIdOrWarn(model::Context& ctx, const common::CliErrorType& lookupErr, bool domain) {
  const char* failed = domain ? "GET_DOMAIN_ID_FAILED" : "GET_PROJECT_ID_FAILED";
  // Has to run before CustomProfile is read. If it fails, the warning gives its error and not that
  // of the lookup.
  if (auto r = model::SetCustomProfile(*ctx.Command, ctx.Options); !r) {
    common::Warnln(common::GetMessageWithOneParam(failed, r.error().errMessage));
    return {};
  }
  const config::Profile& configured = *ctx.Command->Conf->CustomProfile;
  const std::string& id = domain ? configured.DomainId : configured.ProjectId;
  if (id.empty()) {
    common::Warnln(common::GetMessageWithOneParam(failed, lookupErr.errMessage));
    return {};
  }
  common::Warnln(common::GetMessageWithOneParam(
      domain ? "GET_DOMAIN_ID_FAILED_AND_USE_CURRENT_PROFILE" : "GET_PROJECT_ID_FAILED_AND_USE_CURRENT_PROFILE",
      configured.ProfileName));
  return id;
}

}  // namespace

common::Result<nlohmann::json> sendRequestForId(model::Context* ctx) {
  if (!ctx || !ctx->Command) return common::Fail(Plain("failed to obtain API details"));
  model::Command& cmd = *ctx->Command;
  // buildQuery writes into this copy, so the same context can be sent again with other query
  // parameters, as GetProjectIdsFromRemote does.
  model::CLIRequest r = cmd.Request;
  if (auto q = buildQuery(*ctx, r); !q) return common::Fail(q.error());
  const std::string body = r.Body.kind == model::RequestBody::Kind::None ? std::string() : r.Body.data;
  // Returned as it stands when the host list is empty; otherwise each failing host replaces it.
  common::CliErrorType last = Plain("no identity service host to send the request to");
  for (const std::string& host : r.HostList) {
    const std::string base = r.Scheme + "://" + host + r.Path;
    const std::string url = base + r.Query;
    // The log line below uses this form, with the query from DebugRequest, and not the real URL.
    const std::string debugUrl = base + ctx->DebugRequest.Query;
    auto req = model::NewHostRequest(r.Method, r.Scheme, host, r.Path + r.Query, body);
    if (!req) {
      last = Plain("failed to build request body. Cause: " + req.error().errMessage);
      common::CLIDebug(last.errMessage);
      continue;
    }
    if (debugUrl != url) req->displayUrl = debugUrl;
    if (!body.empty()) req->headers.Set("Content-Type", r.ContentType);
    common::CLIDebug("RequestUrl: " + debugUrl);
    if (!cmd.Profile) return common::Fail(Plain("failed to obtain API details"));
    // Credentials are attached once URL, body and Content-Type are set, as a signature can cover
    // only what is already there. A failure ends the loop, because the next host would be tried
    // with the same profile.
    if (auto cred = model::GetCred(*req, *cmd.Profile, cmd.Profile->AuthMode); !cred) {
      return common::Fail(cred.error());
    }
    auto resp = model::SendRequest(*req, 1, false);
    if (!resp) {
      last = resp.error();
      common::CLIDebug("failed to send request. Cause: " + last.errMessage);
      continue;
    }
    // An answer that cannot be used counts like a failed connection: its error is kept and the
    // next host is tried.
    auto answer = model::GetResponseBodyMap(&*resp);
    if (answer) return std::move(*answer);
    last = answer.error();
    common::CLIDebug(last.errMessage);
  }
  // Only failures of the host loop get the tag here; the direct returns above pass their error on
  // unchanged.
  return common::Fail(common::OpenApiTagError(last));
}

// Returns the id without storing it, which is left to setDomainIdByRemote. Each step logs its own
// cause, so the log shows whether preparing, sending or reading failed.
common::Result<std::string> getDomainIdFromRemote(model::Context& ctx) {
  auto iamCtx = IamContextFor(ctx);
  if (auto r = buildIamCommand(*iamCtx, kListAuthDomains); !r) {
    common::DebugAndLog("Failed to obtain domain ID. Cause: " + r.error().errMessage);
    return common::Fail(r.error());
  }
  auto body = sendRequestForId(iamCtx.get());
  if (!body) {
    common::DebugAndLog("Failed to send request to obtain domain ID. Cause: " + body.error().errMessage);
    return common::Fail(body.error());
  }
  auto id = parseDomainId(*body);
  if (!id) common::DebugAndLog("Failed to parse response when obtaining domain ID. Cause: " + id.error().errMessage);
  return id;
}

void setDomainIdByRemote(model::Context& ctx) {
  if (!ctx.Command || !ctx.Command->Profile) return;
  std::string id;
  if (auto remote = getDomainIdFromRemote(ctx)) {
    id = std::move(*remote);
  } else {
    id = ConfiguredIdOrWarn(ctx, remote.error(), true);
    // ConfiguredIdOrWarn has already warned, so the routine ends quietly and the call goes on
    // without a domain id.
    if (id.empty()) return;
  }
  // The setter can refuse an id, whether it came from the service or from the configured profile;
  // this too ends in a warning.
  if (auto r = ctx.Command->Profile->SetDomainId("cli-domain-id", id); !r) {
    common::Warnln(common::GetMessageWithOneParam("GET_DOMAIN_ID_FAILED", r.error().errMessage));
    common::DebugAndLog("Incorrect domain ID.");
    return;
  }
  common::CLIDebug("Domain ID obtained.");
}

common::Result<std::string> getParentProjectIdFromRemote(model::Context& ctx, const common::InputParam& region,
                                                         std::shared_ptr<model::Context>* usedCtx) {
  if (region.Value.empty()) {
    common::DebugAndLog("Failed to obtain project ID. Cause: Region parameter is empty.");
    return common::Fail(Plain("region parameter is empty"));
  }
  auto iamCtx = IamContextFor(ctx);
  // The project of a region bears the region's name, so region r1 is looked up with name=r1 and
  // one match at most is expected.
  iamCtx->QueryParams["name"] = NewBodyParam(region.Value);
  if (auto r = buildIamCommand(*iamCtx, kListProjects); !r) {
    common::DebugAndLog("Failed to obtain project ID. Cause: " + r.error().errMessage);
    return common::Fail(r.error());
  }
  auto body = sendRequestForId(iamCtx.get());
  if (!body) {
    common::DebugAndLog("Failed to send request to obtain project ID. Cause: " + body.error().errMessage);
    return common::Fail(body.error());
  }
  bool emptyList = false;
  auto id = parseParentProjectId(*body, &emptyList);
  if (id) {
    common::CLIDebug("Project ID obtained.");
    // Set only when an id is returned; after a failure the caller's pointer is left as it was.
    if (usedCtx) *usedCtx = iamCtx;
    return id;
  }
  const config::Profile& p = *ctx.Command->Profile;
  // A project is created only when the service clearly answered with an empty list, the profile
  // uses a token and the service is global. An unreadable answer or several matches never lead
  // here.
  if (emptyList && p.AuthMode == "token" && IsGlobalService()) {
    // A dry run falls through to the end and returns the lookup's "does not contain a project ID"
    // error.
    if (common::DryRunFlag) {
      // A dry run changes nothing in the cloud.
      common::CLIDebug("No project ID is available. A real run would create the project " + p.Region + ".");
    } else {
      common::DebugAndLog("No project ID is available. Create one.");
      auto created = createProjectId(ctx);
      if (!created) {
        common::DebugAndLog("Failed to create project ID. Cause: " + created.error().errMessage);
        return common::Fail(created.error());
      }
      common::CLIDebug("Project ID created.");
      // The context handed out is that of the lookup, still prepared for listing projects, not
      // that of the create call.
      if (usedCtx) *usedCtx = iamCtx;
      return created;
    }
  }
  common::DebugAndLog("Failed to obtain project ID. Cause: " + id.error().errMessage);
  return id;
}

// Works like setDomainIdByRemote: the remote id first, then the configured profile's, and a
// warning in place of an error. Without a command or profile there is nowhere to store an id, so
// it returns at once.
void setProjectIdByRemote(model::Context& ctx, common::InputParam& region) {
  if (!ctx.Command || !ctx.Command->Profile) return;
  std::string id;
  if (auto remote = getParentProjectIdFromRemote(ctx, region)) {
    id = std::move(*remote);
  } else {
    id = ConfiguredIdOrWarn(ctx, remote.error(), false);
    if (id.empty()) return;
  }
  if (auto r = ctx.Command->Profile->SetProjectId("project_id", id); !r) {
    common::Warnln(common::GetMessageWithOneParam("GET_PROJECT_ID_FAILED", r.error().errMessage));
    common::CLIDebug("Incorrect project ID.");
  }
}

std::map<std::string, std::string> GetProjectIdsFromRemote(model::Context& ctx, const common::InputParam& region) {
  std::map<std::string, std::string> ids;
  std::shared_ptr<model::Context> used;
  auto parent = getParentProjectIdFromRemote(ctx, region, &used);
  if (!parent) return ids;
  // The region is the project's name here, because the lookup searched by that name.
  if (!parent->empty()) ids[*parent] = region.Value;
  if (!used) return ids;
  // Only the query changes; the prepared call is used again. The old name has to go, or it would
  // also filter the sub-projects. For parent p1 the new query holds parent_id=p1, per_page=30 and
  // page=1.
  used->QueryParams.clear();
  used->QueryParams["parent_id"] = NewBodyParam(*parent);
  used->QueryParams["per_page"] = NewBodyParam("30");
  used->QueryParams["page"] = NewBodyParam("1");
  auto body = sendRequestForId(used.get());
  if (!body) {
    common::CLIDebug("Failed to send request to obtain project ID. Cause: " + body.error().errMessage);
    // The region's own project is already in the map and is still returned when the sub-project
    // request fails.
    return ids;
  }
  parseChildProjectIds(*body, ids);
  return ids;
}

// The region is checked before the domain id is looked up, so a region that is not public costs
// one request and creates nothing.
common::Result<std::string> createProjectId(model::Context& ctx) {
  auto regions = getPublicRegionList(ctx);
  if (!regions) return common::Fail(regions.error());
  config::Profile& p = *ctx.Command->Profile;
  if (std::find(regions->begin(), regions->end(), p.Region) == regions->end()) {
    return common::Fail(Plain("no permission to create project ID in " + p.Region));
  }
  // The lookup stores its result in the command's profile, which p refers to, so p.DomainId has to
  // be read after this line.
  if (p.DomainId.empty()) setDomainIdByRemote(ctx);
  auto iamCtx = IamContextFor(ctx);
  iamCtx->BodyParams["project.name"] = NewBodyParam(p.Region);
  iamCtx->BodyParams["project.parent_id"] = NewBodyParam(p.DomainId);
  // Gives the failures from here on one common prefix; the region errors above are returned
  // without it.
  const auto failed = [](std::string_view cause) {
    return common::Fail(Plain("failed to create project ID. Cause: " + std::string(cause)));
  };
  if (auto r = buildIamCommand(*iamCtx, kCreateProject); !r) return failed(r.error().errMessage);
  auto body = sendRequestForId(iamCtx.get());
  if (!body) return failed(body.error().errMessage);
  // The answer to a create call is a single object and not a list, so singleId cannot read it and
  // the id is checked here.
  if (!body->is_object() || !body->contains("project")) return failed("incorrect response body");
  const nlohmann::json& project = (*body)["project"];
  if (!project.is_object() || !project.contains("id") || !project["id"].is_string() ||
      project["id"].get<std::string>().empty()) {
    return failed("response body does not contain a project ID");
  }
  return project["id"].get<std::string>();
}

// Failures share one prefix, which createProjectId passes on unchanged. Success can still mean an
// empty list, and createProjectId then refuses whatever region it was asked for.
common::Result<std::vector<std::string>> getPublicRegionList(model::Context& ctx) {
  const auto failed = [](std::string_view cause) {
    return common::Fail(Plain("failed to obtain public region. Cause: " + std::string(cause)));
  };
  auto iamCtx = IamContextFor(ctx);
  if (auto r = buildIamCommand(*iamCtx, kListRegions); !r) return failed(r.error().errMessage);
  auto body = sendRequestForId(iamCtx.get());
  if (!body) return failed(body.error().errMessage);
  auto list = parsePublicRegionList(*body);
  if (!list) return failed(list.error().errMessage);
  return list;
}

common::Result<std::string> parseDomainId(const nlohmann::json& body) {
  // The same text serves for "no list" and "no id", and no empty flag is requested, since a
  // missing domain is not created.
  return singleId(body,
                  {"domains", "response body does not contain a domain ID",
                   "response body does not contain a domain ID", "response body contains multiple domain IDs"},
                  nullptr);
}

common::Result<std::string> parseParentProjectId(const nlohmann::json& body, bool* emptyList) {
  return singleId(body,
                  {"projects", "response body is not an array", "response body does not contain a project ID",
                   "response body contains multiple project IDs"},
                  emptyList);
}

// Adds to out and keeps what is there, such as the region's project entered by
// GetProjectIdsFromRemote; an id that occurs again takes the later name. An answer of the wrong
// shape changes nothing.
void parseChildProjectIds(const nlohmann::json& body, std::map<std::string, std::string>& out) {
  if (!body.is_object() || !body.contains("projects") || !body["projects"].is_array()) return;
  for (const nlohmann::json& e : body["projects"]) {
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) continue;
    const auto name = e.find("name");
    // The name is only for display, so an element without one is kept: {"id":"c1"} gives c1 with
    // an empty name.
    out[e["id"].get<std::string>()] =
        name != e.end() && name->is_string() ? name->get<std::string>() : std::string();
  }
}

common::Result<std::vector<std::string>> parsePublicRegionList(const nlohmann::json& body) {
  if (!body.is_object() || !body.contains("regions") || !body["regions"].is_array() || body["regions"].empty()) {
    return common::Fail(Plain("incorrect response body"));
  }
  std::vector<std::string> ids;
  for (const nlohmann::json& e : body["regions"]) {
    // An element that is no object makes the whole answer unusable, whereas an object without a
    // usable id or type is only skipped.
    if (!e.is_object()) return common::Fail(Plain("incorrect response body"));
    auto id = e.find("id");
    if (id == e.end() || !id->is_string() || id->get<std::string>().empty()) continue;
    auto type = e.find("type");
    if (type == e.end() || !type->is_string()) continue;
    // Case is ignored, so "Public" counts too. If no region is public the result is an empty list,
    // not an error.
    if (common::EqualFold(type->get<std::string>(), "public")) ids.push_back(id->get<std::string>());
  }
  return ids;
}

}  // namespace orvex::cli
