/*
 * Makes the token operations print their response headers along with the body.
 * SetServiceCustomOperation hooks IamPrintToken into a matching command and leaves other commands
 * as they are. When the hook is called, it joins body and headers into one JSON text and gives
 * that to the configured output.
 */
#include "model/after_request.h"

#include <array>

#include <nlohmann/json.hpp>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "util/json_indent.h"
#include "util/json_helpers.h"

namespace orvex::model {
namespace {

constexpr std::array<std::string_view, 3> kTokenOperations = {
    "KeystoneCreateUserTokenByPassword", "KeystoneCreateAgencyToken", "KeystoneCreateUserTokenByPasswordAndMFA"};

}  // namespace

void SetServiceCustomOperation(Command& cmd) {
  if (!common::EqualFold(cmd.Service, "iam")) return;
  std::string_view op = cmd.Operation;
  // Without a "/", find gives npos and substr keeps the whole name.
  op = op.substr(0, op.find('/'));
  for (std::string_view name : kTokenOperations) {
    if (common::EqualFold(op, name)) {
      cmd.HandleAfterRequest = &IamPrintToken;
      return;
    }
  }
}

void IamPrintToken(const std::string& body, const HttpResponse& response, Context& ctx) {
  nlohmann::json headers = nlohmann::json::object();
  // Values gives a list, so a header sent more than once keeps all its values.
  for (const std::string& name : response.headers.Names()) headers[name] = response.headers.Values(name);
  auto headerJson = util::ToEscapeByte(headers);
  if (!headerJson) {
    common::Warnln(common::GetMessage("PARSE_RESPONSE_FAILED"));
    for (const std::string& name : response.headers.Names()) {
      common::WriteText(nullptr, name + ": " + common::Join(response.headers.Values(name), ";") + "\n");
    }
    // If the headers cannot be turned into JSON, they are printed as plain lines and the body
    // still follows.
    util::UnicodeAndPrintPrettyJson(ctx.Write, body);
    return;
  }
  // The body is pasted in unparsed, so the result is JSON only if the body is.
  const std::string text = "{\"response_body\":" + body + ",\"response_header\":" + *headerJson + "}";
  // The typed output options were checked when the call was prepared; the
  // registered output formatter renders by them.
  config::configCmdOutput(ctx.Options, ctx.Write ? *ctx.Write : common::ConsoleStream(), text);
}

}  // namespace orvex::model
