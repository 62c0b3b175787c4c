#include "storagetool/framework/run_context.h"

#include <fmt/format.h>

#include "storagetool/assist/times.h"
#include "storagetool/framework/console.h"

namespace orvex::storagetool::framework {

std::vector<vltclient::extensionOptions> RunContext::payerOptions() const {
  return {vltclient::WithReqPaymentHeader(payer)};
}

const std::string& RunContext::configValue(std::string_view key) const {
  static const std::string none;
  auto it = config.find(std::string(key));
  return it == config.end() ? none : it->second;
}

bool RunContext::configIsTrue(std::string_view key) const { return configValue(key) == "true"; }

std::chrono::system_clock::time_point RunContext::printStart() const {
  if (!settings.showStartTime) return {};
  const auto at = clock.now();
  console.line(fmt::format("Start at {}\n", assist::FormatStartTime(at, settings.loggerZone)));
  return at;
}

}  // namespace orvex::storagetool::framework
