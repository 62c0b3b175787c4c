#include "storagetool/command/client_setup.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/command/config_defaults.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"

namespace orvex::storagetool::command {
namespace {

std::optional<ClientSettings>& MainSlot() {
  static std::optional<ClientSettings> client;
  return client;
}
std::optional<ClientSettings>& CrrSlot() {
  static std::optional<ClientSettings> client;
  return client;
}

int64_t DecimalOr(std::string_view key, int64_t fallback) {
  return assist::ParseDecimal(ConfigValue(key)).value_or(fallback);
}


int64_t SizeOr(std::string_view key, int64_t fallback) {
  auto v = assist::TranslateToInt64(ConfigValue(key));
  return v && *v > 0 ? *v : fallback;
}

}  // namespace

std::string getSignatureFromConfig() {
  const std::string s = common::ToLower(common::TrimSpace(ConfigValue("signature")));
  if (s == "vlt") return "VLT";
  if (s == "v4") return "v4";
  return "v2";
}

ClientSettings createVltClientV3(const std::string& suffix, bool autoChoose) {
  ClientSettings c;
  c.connectTimeout = DecimalOr("connectTimeout", 30);
  c.socketTimeout = DecimalOr("socketTimeout", 310);
  c.maxRetryCount = DecimalOr("maxRetryCount", 3);
  c.maxConnections = DecimalOr("maxConnections", 1000);
  c.cname = assist::ParseBoolWord(ConfigValue("cname" + suffix)).value_or(false);
  c.proxyFromEnv = assist::ParseBoolWord(ConfigValue("proxyFromEnv")).value_or(true);
  c.proxyUrl = std::string(common::TrimSpace(ConfigValue("proxyUrl")));
  c.noProxyUrl = std::string(common::TrimSpace(ConfigValue("noProxyUrl")));
  c.endpoint = std::string(common::TrimSpace(ConfigValue("endpoint" + suffix)));
  if (c.endpoint.empty()) c.endpoint = kEndpointPlaceholder;
  c.ak = ConfigValue("ak" + suffix);
  if (c.ak == kAkPlaceholder) c.ak.clear();
  c.sk = ConfigValue("sk" + suffix);
  if (c.sk == kSkPlaceholder) c.sk.clear();
  c.token = ConfigValue("token" + suffix);
  c.enableCompression = ConfigIsTrue("enableCompression");
  c.signature = getSignatureFromConfig();
  c.userAgent = fmt::format("vltutil/{}", kToolVersion);
  c.autoChooseSecurityProvider = autoChoose;
  return c;
}

const std::optional<ClientSettings>& vltClient() { return MainSlot(); }
const std::optional<ClientSettings>& vltClientCrr() { return CrrSlot(); }

common::Result<> refreshVltClientCrr(bool autoChoose) {
  CrrSlot() = createVltClientV3("Crr", autoChoose);
  return {};
}

bool initClientAndLog(bool autoChoose) {
  MainSlot() = createVltClientV3("", autoChoose);
  const std::string utilLogPath(common::TrimSpace(ConfigValue("utilLogPath")));
  if (!utilLogPath.empty()) {
    ToolLogSettings settings;
    settings.path = utilLogPath;
    settings.backups = int(DecimalOr("utilLogBackups", 10));
    settings.maxLogSize = SizeOr("utilMaxLogSize", 31457280);
    settings.level = transLogLevel(ConfigValue("utilLogLevel"));
    settings.zone = assist::GetLoggerTimeLoc(Config().configMap);
    if (auto r = initLog(settings); !r) printError(r.error());
  }
  return true;
}

void doClean() {
  closeLog();
  MainSlot().reset();
  CrrSlot().reset();
}

}  // namespace orvex::storagetool::command
