#include "storagetool/framework/config_defaults.h"

#include <algorithm>
#include <utility>

#include "common/run_mode.h"
#include "storagetool/assist/paths.h"

namespace orvex::storagetool::framework {
namespace {

struct Defaults {
  std::map<std::string, std::string> values;
  std::vector<std::string> order;
};

Defaults& Table() {
  static Defaults d = [] {
    std::string logFolder;
    if (auto home = assist::Home()) logFolder = *home + "/.vltutil_log";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"endpoint", kEndpointPlaceholder},
        {"ak", kAkPlaceholder},
        {"sk", kSkPlaceholder},
        {"token", ""},
        {"cname", "false"},
        {"endpointCrr", kEndpointPlaceholder},
        {"akCrr", kAkPlaceholder},
        {"skCrr", kSkPlaceholder},
        {"tokenCrr", ""},
        {"cnameCrr", "false"},
        {"connectTimeout", "30"},
        {"socketTimeout", "310"},
        {"maxRetryCount", "3"},
        {"maxConnections", "1000"},
        {"defaultBigfileThreshold", "52428800"},
        {"defaultPartSize", "auto"},
        {"defaultParallels", "5"},
        {"defaultJobs", "5"},
        {"defaultJobsCacheCount", "1000000"},
        {"rateLimitThreshold", "0"},
        {"sdkLogBackups", "10"},
        {"sdkLogLevel", "WARN"},
        {"sdkLogPath", logFolder.empty() ? "" : logFolder + "/vltsdk.log"},
        {"sdkMaxLogSize", "31457280"},
        {"utilLogBackups", "10"},
        {"utilLogLevel", "INFO"},
        {"utilLogPath", logFolder.empty() ? "" : logFolder + "/vltutil.log"},
        {"utilMaxLogSize", "31457280"},
        {"writeBufferIoSize", "65536"},
        {"readBufferIoSize", "8192"},
        {"recordMaxLogSize", "31457280"},
        {"recordBackups", "1024"},
        {"humanReadableFormat", "true"},
        {"showProgressBar", "true"},
        {"showStartTime", "true"},
        // A new file follows the user's interface language.
        {"helpLanguage", common::GetOsLang() == "cn" ? "Chinese" : "English"},
        {"defaultTempFileDir", ""},
        {"defaultOutputDirectory", ""},
        {"checkSourceChange", "false"},
        {"skipCheckEmptyFolder", "false"},
        {"fsyncForDownload", "false"},
        {"memoryEconomicalScanForUpload", "true"},
        {"forceOverwriteForDownload", "true"},
        {"panicForSymbolicLinkCircle", "false"},
        {"autoChooseSecurityProvider", "false"},
        {"fastFailThreshold", "5"},
        {"abortHttpStatusForResumableTasks", "401,403,404,405,409"},
        {"showBytesForCopy", "false"},
        {"proxyFromEnv", "true"},
        {"proxyUrl", ""},
        {"noProxyUrl", ""},
        {"signature", "v2"},
        {"faultTolerantMode", "false"},
        {"loggerTimeLoc", "UTC,0"},
    };
    Defaults out;
    for (const auto& [k, v] : rows) {
      out.values[k] = v;
      out.order.push_back(k);
    }
    return out;
  }();
  return d;
}

}  // namespace

const std::map<std::string, std::string>& GetDefaultConfig() { return Table().values; }

const std::vector<std::string>& WriteOrder() { return Table().order; }

void RemoveAutoChooseSecurityProvider() {
  Defaults& d = Table();
  d.values.erase("autoChooseSecurityProvider");
  std::erase(d.order, "autoChooseSecurityProvider");
}

}  // namespace orvex::storagetool::framework
