/*
 * Turns the collected parameters of a service call into its host list, path and query. Each
 * builder writes the real text to the request and a parallel copy with secrets as "****" to the
 * context's DebugRequest. Path and query walk the command's parameter definitions, take values
 * from the typed maps or from JSON input that replaces them, and leave absent parameters to
 * CheckMissingParam. The path then fills project_id and domain_id from typed ids, the profile or
 * remote hooks, and is checked for leftover placeholders. The first error ends a builder and is
 * returned.
 */
#include "cli/url_assembly.h"

#include <algorithm>

#include "cli/array_render.h"
#include "cli/credential_hooks.h"
#include "cli/json_input.h"
#include "cli/service_hooks.h"
#include "cli/skeleton.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "config/param_tables.h"
#include "model/http_types.h"
#include "util/json_helpers.h"

namespace orvex::cli {
namespace {

// The development tool-chain categories (English and Chinese names) whose
// project_id is never filled in automatically.
constexpr std::string_view kToolChainCategories[] = {"DevOps Toolchain", "开发工具链"};

// The comparison is exact, including case. A match has two effects: isInParamWhitelist no longer
// excuses an absent project_id, and getProjectIdFromCtx refuses to supply one.
bool IsToolChainCategory(std::string_view category) {
  return std::find(std::begin(kToolChainCategories), std::end(kToolChainCategories), category) !=
         std::end(kToolChainCategories);
}

common::CliErrorType MissingError(std::string_view name) {
  return common::UseTagError(common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", name));
}

bool HasControl(std::string_view v) {
  return std::any_of(v.begin(), v.end(), [](char c) {
    // Without the cast, bytes of UTF-8 text are negative where char is signed and would count as
    // below 0x20, so a Chinese value would be refused.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// A path value may not bring a line break or walk up the path: the value is
// encoded, but a "." or ".." segment would still be resolved by the peer.
common::Result<void> CheckPathValue(std::string_view name, std::string_view value) {
  // An empty piece would send the request to the collection's own address.
  if (value.empty()) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", name)));
  }
  bool refused = HasControl(value) || value == ".";
  size_t start = 0;
  // Looks at each piece between slashes or backslashes: "a/../b" gives "a", ".." and is refused,
  // while "a..b" is one piece and passes. A trailing separator leaves start equal to the size,
  // which substr accepts and returns as an empty last piece.
  while (!refused && start <= value.size()) {
    const size_t sep = value.find_first_of("/\\", start);
    const std::string_view piece = value.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
    if (piece == "..") refused = true;
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  if (!refused) return {};
  return common::Fail(common::UseTagError(common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "path", name)));
}

std::vector<std::string> EscapeAll(const std::vector<std::string>& values, bool keepMask) {
  std::vector<std::string> out;
  out.reserve(values.size());
  // With keepMask the mask is copied as it stands, so the debug text shows "****" rather than an
  // escaped form of it.
  for (const std::string& v : values) out.push_back(keepMask && v == "****" ? v : util::escape(v));
  return out;
}

using PathMap = std::map<std::string, std::string>;

common::Result<void> assignPathBasicParam(model::Context& ctx, PathMap& values, PathMap& masked,
                                          const common::InnerParam& api) {
  const std::string name = api.GetParamName();
  auto it = ctx.PathParams.find(name);
  // An absent project_id or domain_id can pass here through the white list; it then stays out of
  // the maps, which is how buildPath knows to fill it.
  if (it == ctx.PathParams.end() || !it->second) return CheckMissingParam(ctx, api);
  const common::InputParam& entry = *it->second;
  // An empty project or domain id is filled in from the profile below.
  if (entry.Value.empty() && (name == "project_id" || name == "domain_id")) return {};
  // The check needs the raw value, since escaping would hide the separators it splits on.
  if (auto r = CheckPathValue(name, entry.Value); !r) return r;
  values[name] = util::escape(entry.Value);
  masked[name] = entry.IsEncrypt ? "****" : util::escape(entry.Value);
  return {};
}

common::Result<void> assignPathArrayParam(model::Context& ctx, PathMap& values, PathMap& masked,
                                          const common::InnerParam& api) {
  const CollectedValues found = CollectArrayValues(ctx.PathParams, api, true);
  if (found.empty()) return CheckMissingParam(ctx, api);
  const std::string n = GetNonBodyParamName(api);
  // Every element is checked before rendering, because afterwards the separators of the array
  // style could not be told from those in a value.
  for (const std::string& v : found.values)
    if (auto r = CheckPathValue(n, v); !r) return r;
  const std::string escapedName = util::escape(n);
  // The map key stays unescaped because assignToPath looks for the placeholder by that name; only
  // the rendered text uses the escaped one.
  values[n] = RenderArrayForPosition("path", EscapeAll(found.values, false), escapedName, api);
  masked[n] = RenderArrayForPosition("path", EscapeAll(found.masked, true), escapedName, api);
  return {};
}

common::Result<void> FillId(std::string_view name, const common::InputParamPtr& typed, PathMap& values,
                            PathMap& masked) {
  if (auto r = CheckPathValue(name, typed->Value); !r) return r;
  values[std::string(name)] = util::escape(typed->Value);
  masked[std::string(name)] = typed->IsEncrypt ? "****" : util::escape(typed->Value);
  return {};
}

// Sources are tried in order: a typed id, the profile's id, then for a profile in token mode the
// remote hook, which gets the region. Tool-chain categories fail before any of them, so there the
// id must be given as a path parameter.
common::Result<void> getProjectIdFromCtx(model::Context& ctx, PathMap& values, PathMap& masked,
                                         common::InputParam& region) {
  if (IsToolChainCategory(ctx.Command->ServiceCategory)) return common::Fail(MissingError("project_id"));
  if (ctx.ProjectIdParam && !ctx.ProjectIdParam->Value.empty()) {
    return FillId("project_id", ctx.ProjectIdParam, values, masked);
  }
  config::Profile* p = ctx.Command->Profile.get();
  if (p && p->ProjectId.empty() && p->AuthMode == "token" && CredentialHooksSlot().setProjectIdByRemote) {
    CredentialHooksSlot().setProjectIdByRemote(ctx, region);
  }
  // The profile is fetched again because the hook works on the context and may have replaced the
  // object `p` pointed to.
  p = ctx.Command->Profile.get();
  if (!p || p->ProjectId.empty()) return common::Fail(MissingError("project_id"));
  if (auto r = CheckPathValue("project_id", p->ProjectId); !r) return r;
  values["project_id"] = masked["project_id"] = util::escape(p->ProjectId);
  return {};
}

// Follows the same order as getProjectIdFromCtx, but the remote hook is not tied to an
// authentication mode and gets no region.
common::Result<void> getDomainIdFromCtx(model::Context& ctx, PathMap& values, PathMap& masked) {
  if (ctx.DomainIdParam && !ctx.DomainIdParam->Value.empty()) {
    return FillId("domain_id", ctx.DomainIdParam, values, masked);
  }
  config::Profile* p = ctx.Command->Profile.get();
  if (p && p->DomainId.empty() && CredentialHooksSlot().setDomainIdByRemote) {
    CredentialHooksSlot().setDomainIdByRemote(ctx);
  }
  p = ctx.Command->Profile.get();
  if (!p || p->DomainId.empty()) return common::Fail(MissingError("domain_id"));
  if (auto r = CheckPathValue("domain_id", p->DomainId); !r) return r;
  values["domain_id"] = masked["domain_id"] = util::escape(p->DomainId);
  return {};
}

// A template path as its definition writes it: "{name}" for "{{name}}".
std::string AsDefined(std::string path) {
  for (std::string_view doubled : {"{{", "}}"}) {
    // Erasing one brace leaves its twin at the same position, so the search resumes one further
    // on: "/v1/{{id}}" becomes "/v1/{id}".
    for (size_t at = path.find(doubled); at != std::string::npos; at = path.find(doubled, at + 1)) path.erase(at, 1);
  }
  return path;
}

// An empty entry counts as absent, so buildPath still looks for an id elsewhere.
bool HasNonEmpty(const PathMap& m, const std::string& key) {
  auto it = m.find(key);
  return it != m.end() && !it->second.empty();
}

}  // namespace

std::string MaskedValue(const common::InputParam& param) { return param.IsEncrypt ? "****" : param.Value; }

// A true result only postpones the matter: a path id excused here must still be found by
// buildPath. Header names compare ignoring case, path names exactly.
bool isInParamWhitelist(std::string_view serviceCategory, const common::InnerParam& api) {
  const std::string name = api.GetParamName();
  if (api.Position == "path") {
    if (name == "project_id") return !IsToolChainCategory(serviceCategory);
    if (name == "domain_id") return IsGlobalService();
    return false;
  }
  if (api.Position == "header") {
    for (std::string_view h : {"X-Auth-Token", "authorization", "date", "Content-Type"})
      if (common::EqualFold(name, h)) return true;
  }
  return false;
}

common::Result<void> CheckMissingParam(const model::Context& ctx, const common::InnerParam& api) {
  if (!api.Required) return {};
  // Without a command the category is empty and matches no tool-chain name, so an absent
  // project_id is excused.
  const std::string category = ctx.Command ? ctx.Command->ServiceCategory : std::string();
  if (isInParamWhitelist(category, api)) return {};
  return common::Fail(MissingError(api.GetParamName()));
}

common::Result<void> buildEndpointAndHostList(model::Context& ctx, model::CLIRequest& req) {
  if (auto endpoint = config::FindReservedParam(ctx.Options, "cli-endpoint")) {
    req.Endpoint = endpoint->Value;
    req.HostList = {endpoint->Value};
    // Set before the host is checked, since the error text is taken from this list and so shows a
    // secret endpoint masked.
    ctx.DebugRequest.HostList = {MaskedValue(*endpoint)};
    if (model::ValidRequestHost(endpoint->Value)) return {};
    return common::Fail(common::UseTagError(
        common::GetMessageWithOneParam("INVALID_REQUEST_HOST_ERROR", ctx.DebugRequest.HostList.front())));
  }
  ctx.DebugRequest.HostList = req.HostList;
  // The endpoint list comes from the metadata service or its cache.
  for (const std::string& host : req.HostList) {
    if (!model::ValidRequestHost(host)) {
      return common::Fail(common::CliTagError(common::GetMessageWithOneParam("INVALID_REQUEST_HOST_ERROR", host)));
    }
  }
  return {};
}

std::string assignToPath(std::string path, const std::map<std::string, std::string>& values) {
  for (const auto& [name, text] : values) {
    const std::string placeholder = "{{" + name + "}}";
    // The search resumes behind the inserted text, so a value that contained its own placeholder
    // could not make the loop endless. "/v1/{{id}}/x" with id "p1" gives "/v1/p1/x".
    for (size_t at = path.find(placeholder); at != std::string::npos; at = path.find(placeholder, at + text.size())) {
      path.replace(at, placeholder.size(), text);
    }
  }
  return path;
}

common::Result<void> isPathValid(std::string_view path) {
  const size_t open = path.find("{{");
  if (open != std::string_view::npos) {
    const size_t next = path.find("{{", open + 2);
    // The text is cut at the next "{{" so that a closing "}}" is matched only with this opening.
    // "/a/{{id}}/b" reports id as missing, while "/a/{{x/{{id}}" is a parse error because the
    // first placeholder never closes.
    const std::string_view between = path.substr(open + 2, next == std::string_view::npos ? std::string_view::npos : next - open - 2);
    const size_t close = between.find("}}");
    if (close != std::string_view::npos) return common::Fail(MissingError(between.substr(0, close)));
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", path)));
  }
  if (path.find('{') != std::string_view::npos) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", path)));
  }
  return {};
}

common::Result<void> buildPath(model::Context& ctx, model::CLIRequest& req, common::InputParam& region) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  // Joined after the host, a path without its "/" would become part of the host.
  if (!req.Path.starts_with('/')) {
    return common::Fail(
        common::CliTagError(common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", AsDefined(req.Path))));
  }
  // A path without placeholders is used as it stands; path parameters are not examined, not even
  // required ones.
  if (req.Path.find("{{") == std::string::npos) {
    ctx.DebugRequest.Path = req.Path;
    return {};
  }
  if (const nlohmann::json* group = JsonInputGroup(ctx, "path")) {
    auto params = assembleJsonInputParams(ctx, *group, "path");
    if (!params) return common::Fail(params.error());
    // JSON input replaces the typed path parameters as a whole; the two are not merged.
    ctx.PathParams = std::move(*params);
  }
  PathMap values, masked;
  for (const common::InnerParam& api : ctx.Command->Params) {
    if (api.Position != "path") continue;
    auto r = api.ParamType.starts_with("array") ? assignPathArrayParam(ctx, values, masked, api)
                                                : assignPathBasicParam(ctx, values, masked, api);
    if (!r) return r;
  }
  // Runs after the parameter loop so that a value given for the path itself wins over the context
  // and the profile.
  if (req.Path.find("{{project_id}}") != std::string::npos && !HasNonEmpty(values, "project_id")) {
    if (auto r = getProjectIdFromCtx(ctx, values, masked, region); !r) return r;
  }
  // For a service that is not global nothing is filled in, and a remaining domain_id placeholder
  // is reported as missing by isPathValid.
  if (req.Path.find("{{domain_id}}") != std::string::npos && !HasNonEmpty(values, "domain_id") &&
      IsGlobalService()) {
    if (auto r = getDomainIdFromCtx(ctx, values, masked); !r) return r;
  }
  // The debug path must be made first: the next line overwrites the template, after which no
  // placeholder would be left to mask.
  ctx.DebugRequest.Path = assignToPath(req.Path, masked);
  req.Path = assignToPath(req.Path, values);
  return isPathValid(req.Path);
}

common::Result<void> buildQuery(model::Context& ctx, model::CLIRequest& req) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  if (const nlohmann::json* group = JsonInputGroup(ctx, "query")) {
    auto params = assembleJsonInputParams(ctx, *group, "query");
    if (!params) return common::Fail(params.error());
    ctx.QueryParams = std::move(*params);
  }
  std::string query, maskedQuery;
  // The query follows the order of the definitions, not of typing, and an entry that matches no
  // definition is not sent.
  for (const common::InnerParam& api : ctx.Command->Params) {
    if (api.Position != "query") continue;
    if (api.ParamType.starts_with("array")) {
      const CollectedValues found = CollectArrayValues(ctx.QueryParams, api, true);
      if (found.empty()) {
        if (auto r = CheckMissingParam(ctx, api); !r) return r;
        continue;
      }
      const std::string n = util::escape(GetNonBodyParamName(api));
      // Rendered arrays have to begin with "&" like the single parameters, because the first
      // character of the whole query is dropped at the end.
      query += RenderArrayForPosition("query", EscapeAll(found.values, false), n, api);
      maskedQuery += RenderArrayForPosition("query", EscapeAll(found.masked, true), n, api);
      continue;
    }
    const std::string name = api.GetParamName();
    auto it = ctx.QueryParams.find(name);
    if (it == ctx.QueryParams.end() || !it->second) {
      if (auto r = CheckMissingParam(ctx, api); !r) return r;
      continue;
    }
    const common::InputParam& entry = *it->second;
    const std::string key = "&" + util::escape(name) + "=";
    // A present but empty value is kept and gives "name=", unlike in the path, where an empty
    // value is refused.
    query += key + util::escape(entry.Value);
    maskedQuery += key + (entry.IsEncrypt ? "****" : util::escape(entry.Value));
  }
  // The leading "&" gives way to "?": "&limit=5&name=a" becomes "?limit=5&name=a". Both strings
  // grow in the same steps, so the masked one has a first character to drop too. With no
  // parameters, both Query fields keep what they held before.
  if (!query.empty()) {
    req.Query = "?" + query.substr(1);
    ctx.DebugRequest.Query = "?" + maskedQuery.substr(1);
  }
  return {};
}

}  // namespace orvex::cli
