/*
 * Turns client errors into console and log text. Each formatter separates an error answered by the
 * service, which has status, code and request id, from one raised on the client side, which has
 * only a message. logError builds on doLogError, so the log and the console get the same wording.
 */
#include "storagetool/command/service_errors.h"

#include <re2/re2.h>
#include <fmt/format.h>

#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "vltclient/error_vlt.h"

namespace orvex::storagetool::command {

std::string RemoveVendorWords(std::string_view message) {
  static const re2::RE2 vendor("(?i:(aws|amz|amazon))");
  std::string out(message);
  re2::RE2::GlobalReplace(&out, vendor, "");
  return out;
}

// Status 0 with a blank code and request id marks an error that did not come from the service. The
// message is passed on unfiltered here.
ErrorInfo getErrorInfo(const vltclient::Error& error) {
  if (const vltclient::VltError* s = error.Service()) return ErrorInfo{s->StatusCode, s->Code, s->Message, s->RequestId};
  return ErrorInfo{0, "", error.Message(), ""};
}

void printError(const vltclient::Error& error) {
  if (const vltclient::VltError* s = error.Service()) {
    printLine(fmt::format("Error: Status [{}], error code [{}], error message [{}], request id [{}]", s->StatusCode,
                          s->Code, RemoveVendorWords(s->Message), s->RequestId));
    return;
  }
  printLine("Error: " + error.Message());
}

LoggedError doLogError(const vltclient::Error& error, Level level, std::string_view prefix) {
  LoggedError out;
  if (const vltclient::VltError* s = error.Service()) {
    out.requestId = s->RequestId;
    out.text = fmt::format("{}, status [{}], error code [{}], error message [{}], request id [{}]", prefix, s->StatusCode,
                           s->Code, RemoveVendorWords(s->Message), s->RequestId);
  } else {
    out.text = fmt::format("{}, error [{}]", prefix, error.Message());
  }
  doLog(level, out.text);
  return out;
}

std::string logError(const vltclient::Error& error, Level level, std::string_view prefix) {
  LoggedError logged = doLogError(error, level, prefix);
  printLine(logged.text);
  return logged.requestId;
}

void doLogAndPrint(Level level, std::string_view text) {
  printLine(text);
  doLog(level, text);
}

// The status range is tested before the setting: with "403,503" configured, 403 aborts, 404 does
// not, and 503 does not either because it lies outside 400 to 499.
bool isNeedAbort(const vltclient::Error& error) {
  const vltclient::VltError* s = error.Service();
  if (!s || s->StatusCode < 400 || s->StatusCode > 499) return false;
  return ConfigValue("abortHttpStatusForResumableTasks").find(std::to_string(s->StatusCode)) != std::string::npos;
}

common::CliErrorType ToolError(const vltclient::Error& error) { return common::CliErrorType{error.Message()}; }

}  // namespace orvex::storagetool::command
