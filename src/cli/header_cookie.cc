#include "cli/header_cookie.h"

#include "cli/array_render.h"
#include "cli/json_input.h"
#include "cli/skeleton.h"
#include "cli/url_assembly.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"

namespace orvex::cli {
namespace {

common::InputParamPtr NewResolved(std::string value) {
  auto p = common::MakeInputParam(std::move(value));
  p->HasParsed = true;
  return p;
}

// A header value may not carry a line break: it would end the header and
// start another one.
common::Result<void> CheckHeaderValue(std::string_view name, std::string_view value) {
  if (model::ValidHeaderValue(value)) return {};
  return common::Fail(
      common::UseTagError(common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "header", name)));
}

std::string DryRunValue(const common::InputParam& p) {
  return common::DryRunFlag && p.IsEncrypt ? std::string("****") : p.Value;
}

common::Result<void> ReplaceFromJsonInput(model::Context& ctx, std::string_view position, common::InputParams& map) {
  if (const nlohmann::json* group = JsonInputGroup(ctx, position)) {
    auto params = assembleJsonInputParams(ctx, *group, position);
    if (!params) return common::Fail(params.error());
    map = std::move(*params);
  }
  return {};
}

}  // namespace

common::Result<void> buildHeader(model::Context& ctx, model::CLIRequest& req) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  if (auto r = ReplaceFromJsonInput(ctx, "header", ctx.HeaderParams); !r) return r;
  for (const common::InnerParam& api : ctx.Command->Params) {
    if (api.Position != "header") continue;
    if (api.ParamType.starts_with("array")) {
      const CollectedValues found = CollectArrayValues(ctx.HeaderParams, api, common::DryRunFlag);
      if (found.empty()) {
        if (auto r = CheckMissingParam(ctx, api); !r) return r;
        continue;
      }
      const std::string n = GetNonBodyParamName(api);
      for (const std::string& v : found.values)
        if (auto r = CheckHeaderValue(n, v); !r) return r;
      req.Headers[n] = NewResolved(RenderArrayForPosition("header", found.masked, n, api));
      req.Headers[n]->IsEncrypt = found.anySecret || api.Format == "password";
      continue;
    }
    const std::string name = api.GetParamName();
    auto it = ctx.HeaderParams.find(name);
    if (it == ctx.HeaderParams.end() || !it->second) {
      if (auto r = CheckMissingParam(ctx, api); !r) return r;
      continue;
    }
    if (auto r = CheckHeaderValue(name, it->second->Value); !r) return r;
    req.Headers[name] = it->second;
  }
  return {};
}

common::Result<void> buildCookie(model::Context& ctx, model::CLIRequest& req) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  if (auto r = ReplaceFromJsonInput(ctx, "cookie", ctx.CookieParams); !r) return r;
  for (const common::InnerParam& api : ctx.Command->Params) {
    if (api.Position != "cookie") continue;
    if (api.ParamType.starts_with("array")) {
      const CollectedValues found = CollectArrayValues(ctx.CookieParams, api, common::DryRunFlag);
      if (found.empty()) {
        if (auto r = CheckMissingParam(ctx, api); !r) return r;
        continue;
      }
      const std::string n = GetNonBodyParamName(api);
      req.Cookie[n] = NewResolved(RenderArrayForPosition("cookie", found.masked, n, api));
      continue;
    }
    const std::string name = api.GetParamName();
    auto it = ctx.CookieParams.find(name);
    if (it == ctx.CookieParams.end() || !it->second) {
      if (auto r = CheckMissingParam(ctx, api); !r) return r;
      continue;
    }
    req.Cookie[name] = NewResolved(name + "=" + DryRunValue(*it->second));
  }
  return {};
}

void buildReqCookies(const common::InputParams& cookies, model::HttpRequest& httpReq) {
  for (const auto& [name, entry] : cookies) {
    if (!entry) continue;
    std::string_view value = entry->Value;
    const std::string prefix = name + "=";
    if (value.starts_with(prefix)) value.remove_prefix(prefix.size());
    model::AddCookie(httpReq, name, value);
  }
}

void buildReqContentType(const model::CLIRequest& req, model::HttpRequest& httpReq) {
  for (const auto& [name, _] : req.Headers)
    if (common::EqualFold(name, "Content-Type")) return;
  httpReq.headers.Add("Content-Type", req.ContentType.empty() ? "application/json" : req.ContentType);
}

void addHeaderParams(const model::CLIRequest& req, model::HttpRequest& httpReq) {
  for (const auto& [name, entry] : req.Headers) {
    if (!entry) continue;
    const std::string canonical = model::CanonicalHeaderKey(name);
    httpReq.headers.Add(canonical, DryRunValue(*entry));
    if (entry->IsEncrypt) httpReq.secretHeaders.push_back(canonical);
  }
}

}  // namespace orvex::cli
