/*
 * Gives a command the request option for its payer and the optional start line, both taken from
 * the run's context.
 */
#include "storagetool/framework/run_context.h"

#include <fmt/format.h>

#include "storagetool/assist/times.h"
#include "storagetool/framework/console.h"

namespace orvex::storagetool::framework {

std::vector<vltclient::extensionOptions> RunContext::payerOptions() const {
  return {vltclient::WithReqPaymentHeader(payer)};
}

std::chrono::system_clock::time_point RunContext::printStart() const {
  // With the setting off nothing is printed and the caller gets the clock's epoch, not the current
  // time.
  if (!settings.showStartTime) return {};
  const auto at = clock.now();
  console.line(fmt::format("Start at {}\n", assist::FormatStartTime(at, settings.loggerZone)));
  return at;
}

}  // namespace orvex::storagetool::framework
