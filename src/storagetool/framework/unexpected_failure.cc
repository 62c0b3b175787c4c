#include "storagetool/framework/unexpected_failure.h"

#include <fmt/format.h>

#include "storagetool/assist/stack_trace.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::framework {

void reportUnexpectedFailure(std::string_view failure) {
  const std::string stack = assist::CurrentStackTrace();
  printLine(fmt::format("Unexpect error, please collect the logs and contact our support, {}", failure));
  printLine(stack);
  doLog(Level::ERROR, failure);
  doLog(Level::ERROR, stack);
}

}  // namespace orvex::storagetool::framework
