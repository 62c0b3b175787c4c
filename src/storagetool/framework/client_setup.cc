#include "storagetool/framework/client_setup.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/config_defaults.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/input_log.h"
#include "storagetool/framework/tool_log.h"
#include "vltclient/credentials.h"
#include "vltclient/log.h"

namespace orvex::storagetool::framework {
namespace {

void CloseClient(std::shared_ptr<vltclient::VltClient>& client) {
  if (client) client->Close();
  client.reset();
}

common::CliErrorType FromLibrary(const vltclient::Error& e) { return common::CliErrorType{e.Message()}; }

const std::string& ValueIn(const ConfigMap& config, const std::string& key) {
  static const std::string none;
  auto it = config.find(key);
  return it == config.end() ? none : it->second;
}

int64_t DecimalOr(const ConfigMap& config, const std::string& key, int64_t fallback) {
  return assist::ParseDecimal(ValueIn(config, key)).value_or(fallback);
}

int64_t SizeOr(const ConfigMap& config, const std::string& key, int64_t fallback) {
  auto v = assist::TranslateToInt64(ValueIn(config, key));
  return v && *v > 0 ? *v : fallback;
}

}  // namespace

std::string SignatureIn(const ConfigMap& config) {
  const std::string s = common::ToLower(common::TrimSpace(ValueIn(config, "signature")));
  if (s == "vlt") return "VLT";
  if (s == "v4") return "v4";
  return "v2";
}

ClientSettings createVltClientV3(const ConfigMap& config, const std::string& suffix, bool autoChoose) {
  ClientSettings c;
  c.connectTimeout = DecimalOr(config, "connectTimeout", 30);
  c.socketTimeout = DecimalOr(config, "socketTimeout", 310);
  c.maxRetryCount = DecimalOr(config, "maxRetryCount", 3);
  c.maxConnections = DecimalOr(config, "maxConnections", 1000);
  c.cname = assist::ParseBoolWord(ValueIn(config, "cname" + suffix)).value_or(false);
  c.proxyFromEnv = assist::ParseBoolWord(ValueIn(config, "proxyFromEnv")).value_or(true);
  c.proxyUrl = std::string(common::TrimSpace(ValueIn(config, "proxyUrl")));
  c.noProxyUrl = std::string(common::TrimSpace(ValueIn(config, "noProxyUrl")));
  c.endpoint = std::string(common::TrimSpace(ValueIn(config, "endpoint" + suffix)));
  if (c.endpoint.empty()) c.endpoint = kEndpointPlaceholder;
  c.ak = ValueIn(config, "ak" + suffix);
  if (c.ak == kAkPlaceholder) c.ak.clear();
  c.sk = ValueIn(config, "sk" + suffix);
  if (c.sk == kSkPlaceholder) c.sk.clear();
  c.token = ValueIn(config, "token" + suffix);
  c.enableCompression = ValueIn(config, "enableCompression") == "true";
  c.signature = SignatureIn(config);
  c.userAgent = fmt::format("vltutil/{}", kToolVersion);
  c.autoChooseSecurityProvider = autoChoose;
  return c;
}


common::Result<std::shared_ptr<vltclient::VltClient>> BuildClient(const ClientSettings& c, const std::string& suffix) {
  std::vector<vltclient::ConfigOption> options = {
      vltclient::WithSecurityToken(c.token),
      vltclient::WithConnectTimeout(int(c.connectTimeout)),
      vltclient::WithSocketTimeout(int(c.socketTimeout)),
      vltclient::WithHeaderTimeout(int(c.socketTimeout)),
      vltclient::WithMaxRetryCount(int(c.maxRetryCount)),
      vltclient::WithMaxConnections(int(c.maxConnections)),
      vltclient::WithCustomDomainName(c.cname),
      vltclient::WithProxyUrl(c.proxyUrl),
      vltclient::WithNoProxyUrl(c.noProxyUrl),
      vltclient::WithProxyFromEnv(c.proxyFromEnv),
      vltclient::WithSignature(c.signature),
      vltclient::WithUserAgent(c.userAgent),
      vltclient::WithEnableCompression(c.enableCompression),
  };
  if (c.autoChooseSecurityProvider) {
    // The configured keys come first, then the environment, then the
    // virtual server's instance metadata.
    options.push_back(vltclient::WithSecurityProviders(
        {vltclient::NewEnvSecurityProvider(common::ToUpper(suffix)), vltclient::NewQvmSecurityProvider(1)}));
  }
  auto client = vltclient::VltClient::New(c.ak, c.sk, c.endpoint, std::move(options));
  if (!client) return common::Fail(FromLibrary(client.error()));
  return std::shared_ptr<vltclient::VltClient>(std::move(*client));
}

common::Result<> StorageClients::refreshCrr(bool autoChoose) {
  CloseClient(crr_);
  auto client = BuildClient(createVltClientV3(config_, "Crr", autoChoose), "Crr");
  if (!client) return common::Fail(client.error());
  crr_ = *client;
  return {};
}

std::string SdkLogPath(const std::string& configured) {
  if (configured.ends_with(".log")) return configured.substr(0, configured.size() - 4) + "-v3.log";
  return configured + "-v3";
}

void StorageClients::useConfig(ConfigMap config) { config_ = std::move(config); }

common::Result<> StorageClients::buildFromConfig(bool autoChoose) {
  const ConfigMap& config = config_;
  CloseClient(main_);
  settings_ = createVltClientV3(config, "", autoChoose);
  auto client = BuildClient(*settings_, "");
  if (!client) {
    settings_.reset();
    return common::Fail(client.error());
  }
  main_ = *client;
  const assist::FixedZone zone = assist::GetLoggerTimeLoc(config);
  const std::string sdkLogPath(common::TrimSpace(ValueIn(config, "sdkLogPath")));
  if (!sdkLogPath.empty()) {
    const auto level = static_cast<vltclient::Level>(int(transLogLevel(ValueIn(config, "sdkLogLevel"))));
    const vltclient::TimeZone loc{zone.name, std::chrono::hours(zone.offsetHours)};
    if (auto r = vltclient::InitLogWithCacheCnt(SdkLogPath(assist::NormalizeFilePath(sdkLogPath)),
                                                SizeOr(config, "sdkMaxLogSize", 31457280),
                                                int(DecimalOr(config, "sdkLogBackups", 10)),
                                                level, false, 50, {vltclient::WithLoggerTimeLoc(loc)});
        !r) {
      printError(FromLibrary(r.error()));
    }
  }
  const std::string utilLogPath(common::TrimSpace(ValueIn(config, "utilLogPath")));
  if (!utilLogPath.empty()) {
    ToolLogSettings settings;
    settings.path = utilLogPath;
    settings.backups = int(DecimalOr(config, "utilLogBackups", 10));
    settings.maxLogSize = SizeOr(config, "utilMaxLogSize", 31457280);
    settings.level = transLogLevel(ValueIn(config, "utilLogLevel"));
    settings.zone = zone;
    if (auto r = initLog(settings); !r) printError(r.error());
    flushPendingUserInput();
  }
  return {};
}

void CloseLogs() {
  closeLog();
  vltclient::CloseLog();
}

void StorageClients::clean() {
  closeLog();
  CloseClient(main_);
  CloseClient(crr_);
  settings_.reset();
  vltclient::CloseLog();
}

}  // namespace orvex::storagetool::framework
