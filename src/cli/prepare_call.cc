#include "cli/prepare_call.h"

#include "cli/credential_hooks.h"
#include "cli/form_data.h"
#include "cli/header_cookie.h"
#include "cli/json_input.h"
#include "cli/param_filing.h"
#include "cli/request_body.h"
#include "cli/service_hooks.h"
#include "cli/url_assembly.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "config/output_info.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "model/json_numbers.h"
#include "model/profile_choice.h"
#include "model/skeleton.h"
#include "util/json_helpers.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

// The one service whose calls may use the derived-key signature.
constexpr std::string_view kDerivedSignService = "telva";

common::InputParamPtr NewHeaderValue(std::string value) {
  auto p = common::MakeInputParam(std::move(value));
  p->HasParsed = true;
  return p;
}

bool HasHeaderValue(const model::CLIRequest& req, const std::string& name) {
  auto it = req.Headers.find(name);
  return it != req.Headers.end() && it->second && !it->second->Value.empty();
}

// The API fills a project_id in its path. HasProjectIdParam says so too, but
// the required-parameter check that sets it is skipped for a JSON input file.
bool FillsProjectIdInPath(const model::Command& cmd) {
  if (cmd.HasProjectIdParam) return true;
  for (const common::InnerParam& p : cmd.Params) {
    if (p.Position == "path" && p.GetParamName() == "project_id" && isInParamWhitelist(cmd.ServiceCategory, p)) {
      return true;
    }
  }
  return false;
}

// Without the credentials code: the configured profile, for the call's region.
common::Result<void> DefaultSetProfile(model::Context& ctx, common::InputParam& region) {
  model::Command& cmd = *ctx.Command;
  if (auto r = model::SetApiCustomProfile(cmd, ctx.InputParams, "cli-profile"); !r) return r;
  cmd.Profile = std::make_shared<config::Profile>(*cmd.Conf->CustomProfile);
  if (!region.Value.empty()) cmd.Profile->Region = region.Value;
  return {};
}

common::Result<void> Tagged(common::Result<void> r) {
  if (r) return r;
  return common::Fail(common::UseTagError(r.error()));
}

}  // namespace

common::Result<void> BuildCLIContext(model::Context& ctx, common::InputParam& region) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  model::Command& cmd = *ctx.Command;
  if (auto r = isJsonInput(ctx); !r) return r;
  if (auto r = TransformInputParams(ctx); !r) return r;
  if (const auto& check = ServiceCallHooksSlot().checkRequiredParam) {
    if (auto r = check(ctx); !r) return r;
  }
  auto output = std::make_shared<config::OutputInfo>();
  output->OutputFormat = "raw";
  output->TableColsKey = "cli-output-cols";
  output->TableRowsKey = "cli-output-rows";
  output->JsonFilterKey = "cli-json-filter";
  cmd.Output = output;
  if (auto r = config::CheckAndSetOutputParams(*output, ctx.Options); !r) return r;
  const auto& setProfile = CredentialHooksSlot().setProfile;
  if (auto r = setProfile ? setProfile(ctx, region) : DefaultSetProfile(ctx, region); !r) return r;
  if (const auto& waiter = ServiceCallHooksSlot().buildWaitInfo) {
    auto [wait, r] = waiter(ctx.Options);
    cmd.Wait = std::move(wait);
    if (!r) return r;
  }
  return checkRetryCount(ctx);
}

common::Result<void> checkRetryCount(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  std::string typed;
  auto param = config::FindReservedParam(ctx.Options, "retry-count", &typed);
  if (param) {
    auto n = config::CheckRetryCount(typed, param->Value);
    if (!n) return common::Fail(n.error());
    if (cmd.Profile) cmd.Profile->RetryCount = *n;
    return {};
  }
  return config::IsValidRetryCount("cli-retry-count", cmd.Profile ? cmd.Profile->RetryCount : 0);
}

common::Result<model::CLIRequest> constructCLIRequest(model::Context& ctx, common::InputParam& region) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  model::CLIRequest req = ctx.Command->Request;
  if (auto r = buildRequest(ctx, req, region); !r) return common::Fail(r.error());
  return req;
}

common::Result<void> buildRequest(model::Context& ctx, model::CLIRequest& req, common::InputParam& region) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  if (auto r = buildEndpointAndHostList(ctx, req); !r) return r;
  if (auto r = Tagged(buildPath(ctx, req, region)); !r) return r;
  if (auto r = Tagged(buildQuery(ctx, req)); !r) return r;
  if (auto r = buildRequestBody(ctx, req); !r) return r;
  if (auto r = buildFormData(ctx, req); !r) return r;
  if (auto r = Tagged(buildHeader(ctx, req)); !r) return r;
  if (auto r = Tagged(buildCookie(ctx, req)); !r) return r;
  req.Scheme = "https";
  if (auto r = Tagged(buildAuthMode(ctx, req)); !r) return r;
  const std::string mode = ctx.Command->Profile ? ctx.Command->Profile->AuthMode : std::string();
  if (mode == "AKSK") {
    if (IsGlobalService()) return addDomainIdHeader(ctx, req);
    addProjectIdHeader(ctx, req, region);
  }
  return {};
}

common::Result<void> buildAuthMode(model::Context& ctx, model::CLIRequest& req) {
  model::Command& cmd = *ctx.Command;
  config::Profile* profile = cmd.Profile.get();
  const std::string mode = profile ? profile->AuthMode : std::string();
  req.AuthMode.assign(req.HostList.size(), mode);
  if (!common::EqualFold(cmd.Service, kDerivedSignService) || (mode != "AKSK" && mode != "SSO")) return {};
  std::string typed = "cli-auth-type";
  auto param = config::FindReservedParam(ctx.Options, "cli-auth-type", &typed);
  const std::string value = param ? param->Value : std::string();
  if (!value.empty() && value != "derivedSign") {
    return common::Fail(common::CliErrorType{
        common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", typed, "derivedSign")});
  }
  profile->AuthType = value;
  if (mode == "AKSK" && value == "derivedSign") req.AuthMode.assign(req.HostList.size(), "DerivedAkSk");
  return {};
}

common::Result<void> addDomainIdHeader(model::Context& ctx, model::CLIRequest& req) {
  if (HasHeaderValue(req, "X-Domain-Id") || !req.XApiExplorerAuth) return {};
  if (ctx.DomainIdParam && !ctx.DomainIdParam->Value.empty()) {
    req.Headers["X-Domain-Id"] = ctx.DomainIdParam;
    return {};
  }
  model::Command& cmd = *ctx.Command;
  if ((!cmd.Profile || cmd.Profile->DomainId.empty()) && CredentialHooksSlot().setDomainIdByRemote) {
    CredentialHooksSlot().setDomainIdByRemote(ctx);
  }
  if (!cmd.Profile || cmd.Profile->DomainId.empty()) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("CONFIG_AKSK_GLOBAL_MUST_ERROR", util::CliName)));
  }
  req.Headers["X-Domain-Id"] = NewHeaderValue(cmd.Profile->DomainId);
  return {};
}

void addProjectIdHeader(model::Context& ctx, model::CLIRequest& req, common::InputParam& region) {
  if (HasHeaderValue(req, "X-Project-Id") || !req.XApiExplorerAuth) return;
  if (auto typed = config::FindReservedParam(ctx.Options, "cli-x-project-id"); typed && !typed->Value.empty()) {
    req.Headers["X-Project-Id"] = NewHeaderValue(typed->Value);
    return;
  }
  if (ctx.ProjectIdParam && !ctx.ProjectIdParam->Value.empty()) {
    req.Headers["X-Project-Id"] = ctx.ProjectIdParam;
    return;
  }
  // The project a JSON input file puts into the path is the project of the call.
  if (auto [key, id] = getJsonInputProjectId(ctx); !id.empty()) {
    req.Headers["X-Project-Id"] = NewHeaderValue(id);
    return;
  }
  model::Command& cmd = *ctx.Command;
  if (!FillsProjectIdInPath(cmd) && CredentialHooksSlot().setProjectIdByRemote) {
    CredentialHooksSlot().setProjectIdByRemote(ctx, region);
  }
  if (cmd.Profile && !cmd.Profile->ProjectId.empty()) {
    req.Headers["X-Project-Id"] = NewHeaderValue(cmd.Profile->ProjectId);
  }
}

std::pair<std::string, std::string> getJsonInputProjectId(const model::Context& ctx) {
  if (!ctx.HaveParsedJsonInput()) return {};
  const auto& path = ctx.Command->JsonInputInfo->Content->Path;
  if (!path || !path->is_object()) return {};
  std::pair<std::string, std::string> dashed;
  for (const auto& [key, value] : path->items()) {
    if (value.is_array()) continue;
    std::optional<std::string> digits = model::KeptIntegerDigits(value);
    auto text = digits ? common::Result<std::string>(*digits) : util::InterfaceToString(key, value);
    if (!text) continue;
    if (key == "project_id") return {key, *text};
    if (key == "project-id") dashed = {key, *text};
  }
  return dashed;
}

}  // namespace orvex::cli
