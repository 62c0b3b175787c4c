#include "cli/service_call.h"

#include <algorithm>

#include "cli/dispatch.h"
#include "cli/dry_run.h"
#include "cli/error_center.h"
#include "cli/header_cookie.h"
#include "cli/prepare_call.h"
#include "cli/request_body.h"
#include "cli/required_params.h"
#include "cli/service_help.h"
#include "cli/service_hooks.h"
#include "cli/service_match.h"
#include "cli/waiter.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/text.h"
#include "model/cred_attach.h"
#include "model/response_helpers.h"
#include "model/send_request.h"
#include "output/output.h"
#include "output/xml_to_json.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

// Longer error bodies of server faults and HTML pages go to the log only.
constexpr size_t kMaxPrintedFaultBody = 2000;

constexpr std::string_view kFileContentTypes[] = {"application/zip", "application/octet-stream",
                                                  "application/x-msdownload"};

bool InSuccessRange(int status) { return status >= 200 && status <= 399; }

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string ContentType(const model::HttpResponse& resp) { return resp.headers.Get("Content-Type"); }

common::CliErrorType EmptyResponseError() {
  return common::OpenApiTagError(
      common::GetMessageWithOneParam("READ_RESPONSE_FAILED", common::GetMessage("RESPONSE_EMPTY_ERROR")));
}

// getResponseBodyStr without the copy: the body inside `resp`.
common::Result<const std::string*> ResponseBody(const model::HttpResponse* resp) {
  if (!resp || !resp->body) return common::Fail(EmptyResponseError());
  if (!resp->bodyError.empty()) {
    return common::Fail(common::CliTagError(common::GetMessageWithOneParam("READ_RESPONSE_FAILED", resp->bodyError)));
  }
  return &*resp->body;
}

common::CliErrorType AccessFailed(std::string_view cause) {
  return common::CliTagError(common::GetMessageWithOneParam("ACCESS_TARGET_API_FAILED_ERROR", cause));
}

// Prints `err`; an answer too large to hold or show ends the run non-zero.
void ReportFailure(model::Context& ctx, const common::CliErrorType& err) {
  common::Errorln(err);
  if (err.kind == common::ErrKind::AnswerTooLarge) ctx.ExitStatus = 1;
}

void TraceStatus(const model::HttpResponse& resp) {
  common::CLIDebug(common::Sprintf("API response status code is %d.", resp.statusCode));
  model::RecordRequestId(&resp, true);
}

}  // namespace

void InstallServiceCallHooks() {
  ServiceCallHooks& hooks = ServiceCallHooksSlot();
  hooks.checkRequiredParam = checkRequiredParam;
  hooks.buildWaitInfo = buildWaitInfo;
  hooks.isGlobalService = [] { return MatchedServiceIsGlobal; };
}

void processServiceCommand(model::Context& ctx) {
  if (!ctx.Command) return;
  if (!ctx.Write) ctx.Write = &common::ConsoleStream();
  removeSystemParam(ctx.InputParams, {"--dryrun", "--skeleton"});
  model::Command& cmd = *ctx.Command;
  const size_t typedLength = cmd.Operation.size();
  if (!checkServiceAndOperation(ctx)) return;
  auto region = constructCommand(ctx);
  if (!region) {
    common::Errorln(region.error());
    return;
  }
  if (cmd.GetHelp()) {
    printHelpInfo(cmd, *ctx.Write);
    return;
  }
  if (cmd.GetSkeleton()) {
    generateSkeletonInfo(cmd);
    return;
  }
  if (auto r = BuildCLIContext(ctx, **region); !r) {
    common::Errorln(r.error());
    // A version appended by matching is not part of what the user typed.
    if (cmd.Operation.size() >= typedLength) {
      common::WriteText(nullptr, "\n");
      common::Infoln(common::GetMessageWithThreeParam("API_HELP_TIPS", util::CliName, cmd.Service,
                                                      cmd.Operation.substr(0, typedLength)));
    }
    return;
  }
  execute(ctx, **region);
}

void execute(model::Context& ctx, common::InputParam& region) {
  model::Command& cmd = *ctx.Command;
  auto req = constructCLIRequest(ctx, region);
  if (!req) {
    common::Errorln(req.error());
    return;
  }
  const bool shownAsIs = !cmd.HandleAfterRequest && (!cmd.Output || config::ShowsJsonAsIs(*cmd.Output));
  InvokeResult result = restInvoke(*req, ctx.DebugRequest, cmd.Profile.get(), ctx.Write, shownAsIs);
  if (result.err) {
    ReportFailure(ctx, *result.err);
    return;
  }
  if (common::DryRunFlag) return;
  if (!result.response) {
    common::Errorln(EmptyResponseError());
    return;
  }
  if (cmd.Wait && InSuccessRange(result.response->statusCode)) waitExecute(ctx, *result.response, *req);
  if (auto r = processResponse(&*result.response, ctx); !r) ReportFailure(ctx, r.error());
}

InvokeResult restInvoke(const model::CLIRequest& req, const model::CLIDebugRequest& debug,
                        const config::Profile* profile, std::ostream* w, bool shownAsIs) {
  InvokeResult last;
  const size_t hosts = req.HostList.size();
  if (debug.HostList.size() != hosts || req.AuthMode.size() != hosts) {
    last.err = AccessFailed("host build error");
    return last;
  }
  const int retries = profile ? static_cast<int>(profile->RetryCount) : 0;
  for (size_t i = 0; i < hosts; ++i) {
    auto body = formatRequestData(req.Body);
    if (!body) return InvokeResult{std::nullopt, AccessFailed(body.error().errMessage)};
    const std::string url = req.Scheme + "://" + req.HostList[i] + req.Path + req.Query;
    const std::string debugUrl = req.Scheme + "://" + debug.HostList[i] + debug.Path + debug.Query;
    auto http = model::NewHostRequest(common::ToUpper(req.Method), req.Scheme, req.HostList[i], req.Path + req.Query,
                                      std::move(*body));
    if (!http) return InvokeResult{std::nullopt, AccessFailed(model::CutErrorUrl(http.error().errMessage))};
    http->displayUrl = debugUrl == url ? std::string() : debugUrl;
    http->checkJsonBody = shownAsIs;
    buildReqCookies(req.Cookie, *http);
    buildReqContentType(req, *http);
    addHeaderParams(req, *http);
    if (req.XApiExplorerAuth) {
      common::Result<void> cred = profile ? model::GetCred(*http, *profile, req.AuthMode[i])
                                          : common::Fail(common::CliErrorType{"no profile"});
      if (!cred) {
        common::DebugAndLog(cred.error().GetErrorMessage());
        last = InvokeResult{std::nullopt, AccessFailed(cred.error().errMessage)};
        continue;
      }
    }
    if (common::DryRunFlag) {
      buildRequestWhenDryRun(*http, req, debugUrl, w);
      return {};
    }
    util::CliLogInfoAndDebug("URL: " + debugUrl);
    auto sent = model::SendRequest(*http, retries, true);
    if (!sent) {
      common::DebugAndLog(sent.error().GetErrorMessage());
      last = InvokeResult{std::nullopt, common::OpenApiTagError(sent.error())};
      continue;
    }
    if (!InSuccessRange(sent->statusCode) && i + 1 < hosts) {
      recordNonEndingError(&*sent);
      last = InvokeResult{std::move(*sent), std::nullopt};
      continue;
    }
    return InvokeResult{std::move(*sent), std::nullopt};
  }
  return last;
}

void recordNonEndingError(model::HttpResponse* resp) {
  if (!resp) {
    common::DebugAndLog(EmptyResponseError().errMessage);
    return;
  }
  TraceStatus(*resp);
  auto body = getResponseBodyStr(resp);
  if (!body) {
    common::DebugAndLog(body.error().errMessage);
    return;
  }
  const std::string type = ContentType(*resp);
  std::string text = *body;
  if (!Contains(type, "application/xml")) {
    if (isFileResponse(*resp)) {
      if (auto r = model::HandleFileResponse(*resp); !r) common::DebugAndLog(r.error().GetErrorMessage());
      return;
    }
  } else {
    auto json = output::ConvertXMLtoJson(*body);
    if (!json) {
      common::DebugAndLog(
          common::GetMessageWithTwoParam("JSON_OR_XML_PARSE_FAIL_PRINT_ERROR", "xml", json.error().errMessage));
      common::DebugAndLog(*body);
      return;
    }
    text = std::move(*json);
  }
  if (!Contains(type, "text/html") && !text.empty()) common::DebugAndLog(text);
}

common::Result<void> processResponse(model::HttpResponse* resp, model::Context& ctx) {
  if (!resp) return common::Fail(EmptyResponseError());
  TraceStatus(*resp);
  auto body = ResponseBody(resp);
  if (!body) return common::Fail(body.error());
  const std::string type = ContentType(*resp);
  // The answer as received, or its JSON form: never a copy of a large body.
  std::string converted;
  const std::string* shown = *body;
  if (!Contains(type, "application/xml")) {
    if (isFileResponse(*resp)) return model::HandleFileResponse(*resp);
  } else {
    auto json = output::ConvertXMLtoJson(**body);
    if (!json && json.error().kind == common::ErrKind::AnswerTooLarge) return common::Fail(json.error());
    if (!json) {
      common::Warnln(
          common::GetMessageWithTwoParam("JSON_OR_XML_PARSE_FAIL_PRINT_ERROR", "xml", json.error().errMessage));
      common::WriteText(nullptr, **body);
      common::WriteText(nullptr, "\n");
      return {};
    }
    converted = std::move(*json);
    shown = &converted;
  }
  const std::string& text = *shown;
  if (InSuccessRange(resp->statusCode)) return doOutput(text, *resp, ctx);
  if ((resp->statusCode >= 500 && resp->statusCode <= 599) || Contains(type, "text/html")) {
    if (text.size() > kMaxPrintedFaultBody) {
      util::CliLogError(text);
      return common::Fail(common::OpenApiTagError(common::GetMessageWithOneParam(
          "RESPONSE_FAILED_AND_STATUS_CODE_TIPS", std::to_string(resp->statusCode))));
    }
    util::CliLogErrorAndPrintln(ctx.Write, text);
    return {};
  }
  if (text.empty()) return {};
  if (!type.empty()) {
    processFailedRespBodyAndErrInfo(ctx, text);
  } else {
    util::CliLogErrorAndPrintln(ctx.Write, text);
  }
  return {};
}

common::Result<std::string> getResponseBodyStr(const model::HttpResponse* resp) {
  auto body = ResponseBody(resp);
  if (!body) return common::Fail(body.error());
  return **body;
}

common::Result<void> doOutput(const std::string& body, const model::HttpResponse& resp, model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  if (cmd.HandleAfterRequest) {
    cmd.HandleAfterRequest(body, resp, ctx);
    return {};
  }
  static const config::OutputInfo kRaw{.OutputFormat = "raw"};
  // Checked as it arrived only when it is the body itself, not its JSON form.
  const bool checked = resp.bodyIsJson && resp.body && &body == &*resp.body;
  return output::ProcessOutput(body, cmd.Output ? *cmd.Output : kRaw, ctx.Write, checked,
                               checked ? std::span<const util::JsonCut>(resp.bodyCuts)
                                       : std::span<const util::JsonCut>());
}

bool isFileResponse(const model::HttpResponse& resp) {
  const std::string type = ContentType(resp);
  if (Contains(type, "application/xml")) return false;
  return std::any_of(std::begin(kFileContentTypes), std::end(kFileContentTypes),
                     [&](std::string_view t) { return type.starts_with(t); });
}

}  // namespace orvex::cli
