// Errors of the storage library as the tool shows them: the fields that
// report records and the abort rule read, and the printed and logged texts.
#pragma once

#include <string>
#include <string_view>

#include "vltclient/client_error.h"

namespace orvex::storagetool::assist {

// What a failed task tells the abort rule and the reports.
struct ErrorInfo {
  int status = 0;
  std::string code, message, requestId;
};

// Status, code, message and request id of a service error; status 0 and the
// message alone for any other failure.
ErrorInfo getErrorInfo(const vltclient::Error& error);

// Message without the vendor words "aws", "amz", "amazon" (any case).
std::string RemoveVendorWords(std::string_view message);

// "Error: Status [%d], error code [%s], error message [%s], request id [%s]"
// for a service error (vendor words removed from the message), else
// "Error: " and the message; what the service wrote is escaped on a terminal
// (TerminalText).
std::string ErrorLine(const vltclient::Error& error);

// The text and request id a failure is logged with: prefix + ", status [%d],
// error code [%s], error message [%s], request id [%s]", or prefix +
// ", error [%s]".
struct LoggedError {
  std::string requestId, text;
};
LoggedError LoggedErrorOf(const vltclient::Error& error, std::string_view prefix);

// A service status of 400 to 499 named in `abortStatuses` (the
// abortHttpStatusForResumableTasks text).
bool IsAbortStatus(const vltclient::Error& error, std::string_view abortStatuses);

}  // namespace orvex::storagetool::assist
