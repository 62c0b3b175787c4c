// One service API call from the matched command to the printed answer: the
// dispatcher's service path, the sending loop over the region's hosts and
// the handling of the answer.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/profile.h"
#include "model/cli_request.h"
#include "model/context.h"
#include "model/http_types.h"

namespace orvex::cli {

// The dispatcher's handler of every service word that is not a built-in
// command: matching, help or skeleton, parameter checks and credentials,
// then the call. Prints everything itself.
void processServiceCommand(model::Context& ctx);

// Installs the dispatch-side routines that preparing a call runs
// (required parameters, waiter settings, the global-service flag).
void InstallServiceCallHooks();

// Builds the request, sends it over the hosts, runs the waiter and handles
// the answer.
void execute(model::Context& ctx, common::InputParam& region);

// The outcome of the sending loop: the last answer and the last error; with
// both present only the error is reported.
struct InvokeResult {
  std::optional<model::HttpResponse> response;
  std::optional<common::CliErrorType> err;
};

// Sends `req` to each host in turn until one answers 200 to 399; the last
// host's answer stands whatever its status. In a dry run the first host's
// signed request is printed to `w` and nothing is sent. Errors of the
// request itself end the loop at once ([CLI_ERROR]). `shownAsIs`: the answer
// will be printed as it came (HttpRequest::checkJsonBody).
InvokeResult restInvoke(const model::CLIRequest& req, const model::CLIDebugRequest& debug,
                        const config::Profile* profile, std::ostream* w, bool shownAsIs = false);

// Traces and logs the answer of a host that is not the last one.
void recordNonEndingError(model::HttpResponse* resp);

// Prints the answer: files saved, XML shown as JSON, 200 to 399 through the
// output options, error answers as they are or with the error centre's
// solutions. The error returned is printed by the caller.
common::Result<void> processResponse(model::HttpResponse* resp, model::Context& ctx);

// The whole body as text. Errors: READ_RESPONSE_FAILED with the
// RESPONSE_EMPTY_ERROR text [OPENAPI_ERROR] (no answer or no body), with the
// cause [CLI_ERROR] (the body was cut off).
common::Result<std::string> getResponseBodyStr(const model::HttpResponse* resp);

// The command's after-request hook, else the output formatter; fails when
// memory ran out while showing the answer.
common::Result<void> doOutput(const std::string& body, const model::HttpResponse& resp, model::Context& ctx);

// The Content-Type begins with a download type and does not hold
// "application/xml".
bool isFileResponse(const model::HttpResponse& resp);

}  // namespace orvex::cli
