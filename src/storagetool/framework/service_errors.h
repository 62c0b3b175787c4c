// Errors of the storage library as the tool prints, logs and weighs them.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/assist/error_info.h"
#include "storagetool/framework/tool_log.h"
#include "vltclient/client_error.h"

namespace orvex::storagetool::framework {

using assist::ErrorInfo;
using assist::getErrorInfo;
using assist::LoggedError;
using assist::RemoveVendorWords;

// "Error: Status [%d], error code [%s], error message [%s], request id [%s]"
// for a service error (vendor words removed from the message), else
// "Error: " and the message.
std::string ErrorText(const vltclient::Error& error);
// The failure of `kind` that prints ErrorText(error).
common::CliErrorType ServiceFailure(common::ErrKind kind, const vltclient::Error& error);

// The text and request id a failure is logged with: prefix + ", status [%d],
// error code [%s], error message [%s], request id [%s]", or prefix +
// ", error [%s]". Written to the tool log at `level` as it is; where it is
// printed, it is escaped on a terminal (TerminalText), as service text is.
LoggedError doLogError(const vltclient::Error& error, Level level, std::string_view prefix);

// A service status of 400 to 499 listed in `abortStatuses` (the run's
// abortHttpStatusForResumableTasks).
bool isNeedAbort(const vltclient::Error& error, std::string_view abortStatuses);

// The library's error as the tool's plain error (its printable message,
// escaped on a terminal).
common::CliErrorType ToolError(const vltclient::Error& error);

}  // namespace orvex::storagetool::framework
