/*
 * Takes the stack once, before any output, so the console and the tool log receive the same text,
 * each with the failure ahead of the stack.
 */
#include "storagetool/framework/unexpected_failure.h"

#include <fmt/format.h>

#include "storagetool/assist/stack_trace.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::framework {

void reportUnexpectedFailure(Console& console, std::string_view failure) {
  const std::string stack = assist::CurrentStackTrace();
  console.line(fmt::format("Unexpect error, please collect the logs and contact our support, {}", failure));
  console.line(stack);
  doLog(Level::ERROR, failure);
  doLog(Level::ERROR, stack);
}

}  // namespace orvex::storagetool::framework
