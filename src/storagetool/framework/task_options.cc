#include "storagetool/framework/task_options.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "storagetool/assist/sizes.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::framework {

int CountOrConfigured(int typed, std::string_view key) {
  if (typed > 0) return typed;
  const int64_t n = assist::ParseDecimal(ConfigValue(key)).value_or(5);
  return int(std::clamp<int64_t>(n, 1, INT32_MAX));
}

long JobsCacheCount() {
  // A negative room would leave the pool without a queue: the default.
  const int64_t n = assist::ParseDecimal(ConfigValue("defaultJobsCacheCount")).value_or(-1);
  return long(n < 0 ? 1000000 : n);
}

}  // namespace orvex::storagetool::framework
