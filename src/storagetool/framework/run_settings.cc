#include "storagetool/framework/run_settings.h"

#include <algorithm>
#include <climits>

#include "common/text.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/engine_inputs.h"

namespace orvex::storagetool::framework {
namespace {

std::string ValueOf(const ConfigMap& config, const char* key) {
  auto it = config.find(key);
  return it == config.end() ? std::string() : it->second;
}

bool IsTrue(const ConfigMap& config, const char* key) { return ValueOf(config, key) == "true"; }

int Count(const ConfigMap& config, const char* key) {
  const int64_t n = assist::ParseDecimal(ValueOf(config, key)).value_or(5);
  return int(std::clamp<int64_t>(n, 1, INT32_MAX));
}

}  // namespace

RunSettings ReadRunSettings(const ConfigMap& config) {
  RunSettings s;
  s.defaultJobs = Count(config, "defaultJobs");
  s.defaultParallels = Count(config, "defaultParallels");
  const int64_t cache = assist::ParseDecimal(ValueOf(config, "defaultJobsCacheCount")).value_or(-1);
  s.jobsCacheCount = long(cache < 0 ? 1000000 : cache);
  if (std::string part = ValueOf(config, "defaultPartSize"); !part.empty()) s.defaultPartSize = part;
  s.defaultBigfileThreshold = ValueOf(config, "defaultBigfileThreshold");
  s.defaultTempFileDir = std::string(common::TrimSpace(ValueOf(config, "defaultTempFileDir")));
  const auto retries = assist::TranslateToInt64(ValueOf(config, "maxRetryCount"));
  s.maxRetryCount = static_cast<int>(retries && *retries >= 0 ? *retries : 3);
  s.rateLimitThreshold = assist::TranslateToInt64(ValueOf(config, "rateLimitThreshold")).value_or(0);
  s.abortHttpStatusForResumableTasks = ValueOf(config, "abortHttpStatusForResumableTasks");
  s.fastFailThreshold = assist::ParseDecimal(ValueOf(config, "fastFailThreshold")).value_or(-1);
  s.defaultOutputDirectory = std::string(common::TrimSpace(ValueOf(config, "defaultOutputDirectory")));
  s.recordBackups = assist::ParseDecimal(ValueOf(config, "recordBackups")).value_or(1024);
  const auto recordSize = assist::TranslateToInt64(ValueOf(config, "recordMaxLogSize"));
  s.recordMaxLogSize = recordSize && *recordSize > 0 ? *recordSize : 31457280;
  s.loggerZone = assist::GetLoggerTimeLoc(config);
  s.showProgressBar = IsTrue(config, "showProgressBar");
  s.showBytesForCopy = IsTrue(config, "showBytesForCopy");
  s.showStartTime = IsTrue(config, "showStartTime");
  s.humanReadableFormat = IsTrue(config, "humanReadableFormat");
  s.skipCheckEmptyFolder = IsTrue(config, "skipCheckEmptyFolder");
  s.hasKeys = !ValueOf(config, "ak").empty() || !ValueOf(config, "sk").empty();
  s.crrOnSameEndpoint = ValueOf(config, "endpointCrr") == ValueOf(config, "endpoint");
  s.engines = configuredEngines(s, config);

  // share
  s.signature = SignatureIn(config);

  // batch
  s.sdkLogPath = std::string(common::TrimSpace(ValueOf(config, "sdkLogPath")));
  s.utilLogPath = std::string(common::TrimSpace(ValueOf(config, "utilLogPath")));
  return s;
}

}  // namespace orvex::storagetool::framework
