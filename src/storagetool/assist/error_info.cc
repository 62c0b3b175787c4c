/*
 * Turns a storage library error into fields, a printed line or a logged text. Each form first asks
 * the error for its service part: with one, status, code, message and request id are used, and
 * without one only the general message.
 */
#include "storagetool/assist/error_info.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include "storagetool/assist/text.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/error_vlt.h"

namespace orvex::storagetool::assist {

ErrorInfo getErrorInfo(const vltclient::Error& error) {
  if (const vltclient::VltError* s = error.Service()) return ErrorInfo{s->StatusCode, s->Code, s->Message, s->RequestId};
  return ErrorInfo{0, "", error.Message(), ""};
}

std::string RemoveVendorWords(std::string_view message) {
  // Built once, on the first call, and reused. Matches are cut out and the text around them stays,
  // so "x-AMZ-id" becomes "x--id".
  static const re2::RE2 vendor("(?i:(aws|amz|amazon))");
  std::string out(message);
  re2::RE2::GlobalReplace(&out, vendor, "");
  return out;
}

std::string ErrorLine(const vltclient::Error& error) {
  if (const vltclient::VltError* s = error.Service()) {
    // Vendor words are removed before the text is escaped, so the pattern sees the message as the
    // service wrote it.
    return framework::texts::Error(framework::texts::ServiceError(
        s->StatusCode, TerminalText(s->Code), TerminalText(RemoveVendorWords(s->Message)), TerminalText(s->RequestId)));
  }
  return framework::texts::Error(TerminalText(error.Message()));
}

LoggedError LoggedErrorOf(const vltclient::Error& error, std::string_view prefix) {
  LoggedError out;
  if (const vltclient::VltError* s = error.Service()) {
    // The request id is handed out on its own as well as inside the text; it stays empty for other
    // failures.
    out.requestId = s->RequestId;
    out.text = fmt::format("{}, status [{}], error code [{}], error message [{}], request id [{}]", prefix, s->StatusCode,
                           s->Code, RemoveVendorWords(s->Message), s->RequestId);
  } else {
    out.text = fmt::format("{}, error [{}]", prefix, error.Message());
  }
  return out;
}

bool IsAbortStatus(const vltclient::Error& error, std::string_view abortStatuses) {
  const vltclient::VltError* s = error.Service();
  // Failures without a service status, and statuses such as 503, never abort, even if the text
  // lists them.
  if (!s || s->StatusCode < 400 || s->StatusCode > 499) return false;
  return abortStatuses.find(std::to_string(s->StatusCode)) != std::string_view::npos;
}

}  // namespace orvex::storagetool::assist
