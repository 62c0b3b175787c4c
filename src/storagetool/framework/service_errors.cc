#include "storagetool/framework/service_errors.h"

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_task.h"

namespace orvex::storagetool::framework {

std::string ErrorText(const vltclient::Error& error) { return assist::ErrorLine(error); }

common::CliErrorType ServiceFailure(common::ErrKind kind, const vltclient::Error& error) {
  return assist::Failure(kind, ErrorText(error));
}

LoggedError doLogError(const vltclient::Error& error, Level level, std::string_view prefix) {
  LoggedError out = assist::LoggedErrorOf(error, prefix);
  doLog(level, out.text);
  return out;
}

bool isNeedAbort(const vltclient::Error& error, std::string_view abortStatuses) {
  return assist::IsAbortStatus(error, abortStatuses);
}

common::CliErrorType ToolError(const vltclient::Error& error) {
  return common::CliErrorType{assist::TerminalText(error.Message())};
}

}  // namespace orvex::storagetool::framework
