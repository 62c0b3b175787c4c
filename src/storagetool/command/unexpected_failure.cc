#include "storagetool/command/unexpected_failure.h"

#include <fmt/format.h>

#include "storagetool/assist/stack_trace.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"

namespace orvex::storagetool::command {

void reportUnexpectedFailure(std::string_view failure) {
  const std::string stack = assist::CurrentStackTrace();
  printLine(fmt::format("Unexpect error, please collect the logs and contact our support, {}", failure));
  printLine(stack);
  doLog(Level::ERROR, failure);
  doLog(Level::ERROR, stack);
}

}  // namespace orvex::storagetool::command
