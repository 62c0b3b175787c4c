#include "storagetool/command/default_command.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/times.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_defaults.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/registry.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/progress/elements.h"

namespace orvex::storagetool::command {
namespace {

// The per-run values the current client and configuration were loaded with.
struct PerRun {
  std::string ak, sk, token, endpoint, cname, proxy, noProxy;
  bool operator==(const PerRun&) const = default;
};
PerRun& LoadedWith() {
  static PerRun loaded;
  return loaded;
}

std::optional<timespec> ModTime(const std::string& path, bool& isDir) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    doLog(Level::WARN, fmt::format("Stat file failed, stat {}: no such file or directory", path));
    return std::nullopt;
  }
  isDir = S_ISDIR(st.st_mode);
  return st.st_mtim;
}

}  // namespace

bool DefaultCommand::printHelp() { return false; }

void DefaultCommand::showHelp() {
  if (!printHelp()) usage();
}

void DefaultCommand::setCommonFlagSet() {
  const bool refresh = features::GlobalEnabled("refreshAKSK");
  if (refresh) {
    flagSet.String(&configAk, "i", "", "");
    flagSet.String(&configSk, "k", "", "");
    flagSet.String(&configToken, key_ == "restore" ? "token" : "t", "", "");
  }
  flagSet.String(&configBucketCname, "bucket-cname", "", "");
  flagSet.String(&configProxyUrl, "proxy-url", "", "");
  flagSet.String(&configNoProxyUrl, "no-proxy-url", "", "");
  flagSet.String(&configEndpoint, key_ == "sign" ? "endpoint" : "e", "", "");
}

common::Result<> DefaultCommand::parse(const std::vector<std::string>& words) {
  flagSet = FlagSet();
  for (std::string* f : {&configAk, &configSk, &configToken, &configEndpoint, &configBucketCname, &configUrl,
                         &configProxyUrl, &configNoProxyUrl}) {
    f->clear();
  }
  defineOptions(flagSet);
  flagSet.String(&configUrl, "config", "", "");
  if (key_ != "config") setCommonFlagSet();
  if (auto r = flagSet.Parse(words); !r) {
    showHelp();
    printError(r.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (auto r = getConfigURL(); !r) return r;
  if (auto r = getCommonConfigValue(); !r) return r;
  if (!hasAction()) return {};

  ConfigState& st = Config();
  const bool reload = getNeedReload();
  if (reload) {
    doClean();
    // The config command replaces credentials that no longer decrypt.
    auto config = readConfigFile(key_ != "config");
    if (!config) {
      printError(config.error());
      return assist::FailNamed(common::ErrKind::Initializing);
    }
    st.configMap = std::move(*config);
    st.loaded = true;
    bool isDir = false;
    st.configFileInfo = ModTime(st.configFileUrl, isDir);
    setCurrentLanguage();
    // The elements were set up before any configuration was read.
    progress::SetColourful(ConfigIsTrue("colorfulProgress"));
    LoadedWith() = PerRun{configAk, configSk, configToken, configEndpoint, configBucketCname, configProxyUrl,
                          configNoProxyUrl};
  }
  const bool autoChoose = ConfigIsTrue("autoChooseSecurityProvider");
  if (!additional_ && !skipCheckAkSk) {
    if (auto r = getConfigFile(autoChoose); !r) return r;
  }
  if (reload && !initClientAndLog(autoChoose)) return assist::FailNamed(common::ErrKind::Initializing);
  failedCount = assist::ParseDecimal(ConfigValue("fastFailThreshold")).value_or(-1);
  return runAction();
}

common::Result<> DefaultCommand::getConfigURL() {
  if (!configUrl.empty()) return {};
  auto found = getFlagValue("-config", "-config=", "url");
  if (!found) return common::Fail(found.error());
  configUrl = *found;
  return {};
}

common::Result<std::string> DefaultCommand::getFlagValue(std::string_view option, std::string_view prefix,
                                                         std::string_view label) {
  const auto& args = flagSet.Args();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view word = common::TrimSpace(args[i]);
    // Two dashes mean one, as while parsing; the program's own start moves
    // options such as --config=x behind the positional words.
    if (word.starts_with("--") && word.size() > 2) word.remove_prefix(1);
    if (word == option) {
      if (i + 1 < args.size() && (args[i + 1].empty() || args[i + 1][0] != '-')) return args[i + 1];
      printLine(fmt::format("Error: The config {} is not set correctly!", label));
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    if (word.starts_with(prefix)) return std::string(word.substr(prefix.size()));
  }
  return std::string();
}

common::Result<> DefaultCommand::getCommonConfigValue() {
  const bool restore = key_ == "restore", sign = key_ == "sign";
  struct Field {
    std::string* target;
    std::string option, label;
  };
  const Field fields[] = {
      {&configAk, "-i", "Access key"},
      {&configSk, "-k", "Secret key"},
      {&configToken, restore ? "-token" : "-t", "Security token"},
      {&configEndpoint, sign ? "-endpoint" : "-e", "Endpoint"},
      {&configBucketCname, "-bucket-cname", "Bucket custom domain name"},
      {&configProxyUrl, "-proxy-url", "Proxy URL"},
      {&configNoProxyUrl, "-no-proxy-url", "No Proxy URL"},
  };
  for (const Field& f : fields) {
    if (!f.target->empty()) continue;
    auto v = getFlagValue(f.option, f.option + "=", f.label);
    if (!v) return common::Fail(v.error());
    *f.target = *v;
  }
  return {};
}

bool DefaultCommand::getNeedReload() {
  ConfigState& st = Config();
  bool reload = false;
  if (configUrl.empty()) {
    if (st.configFileUrl != st.originConfigFileUrl) {
      st.configFileUrl = st.originConfigFileUrl;
      reload = true;
    }
  } else if (configUrl != st.configFileUrl) {
    st.configFileUrl = configUrl;
    reload = true;
  }
  // Credentials or an endpoint given for one run, or dropped again, change
  // what the client must be built with.
  const PerRun now{configAk, configSk, configToken, configEndpoint, configBucketCname, configProxyUrl,
                   configNoProxyUrl};
  if (!(now == LoadedWith())) reload = true;
  if (!st.loaded || !vltClient()) reload = true;
  if (!reload && st.configFileInfo) {
    bool isDir = false;
    if (auto mtime = ModTime(st.configFileUrl, isDir); mtime && !isDir) {
      reload = mtime->tv_sec != st.configFileInfo->tv_sec || mtime->tv_nsec != st.configFileInfo->tv_nsec;
    }
  }
  return reload;
}

common::Result<> DefaultCommand::getConfigFile(bool autoChoose) {
  ConfigMap& config = Config().configMap;
  if (!autoChoose) {
    if (Config().configFileAbsent && (configAk.empty() || configSk.empty() || configEndpoint.empty())) {
      printLine("Warn: Please set ak, sk and endpoint in the configuration file!");
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    if (features::GlobalEnabled("refreshAKSK") && (!configAk.empty() || !configSk.empty() || !configToken.empty())) {
      config["ak"] = configAk;
      config["sk"] = configSk;
      config["token"] = configToken;
    }
  }
  if (!configEndpoint.empty()) config["endpoint"] = configEndpoint;
  if (!configBucketCname.empty()) {
    config["endpoint"] = configBucketCname;
    config["cname"] = "true";
  }
  if (!configProxyUrl.empty()) config["proxyUrl"] = configProxyUrl;
  if (!configNoProxyUrl.empty()) config["noProxyUrl"] = configNoProxyUrl;
  // With the automatic choice the keys may come from the environment or the
  // virtual server, so there is nothing to check here.
  if (autoChoose) return {};
  auto good = [&](const char* key, const char* placeholder) {
    const std::string& v = config[key];
    return !v.empty() && v != placeholder;
  };
  if (good("ak", kAkPlaceholder) && good("sk", kSkPlaceholder) && good("endpoint", kEndpointPlaceholder)) return {};
  printLine("Warn: Please set ak, sk and endpoint in the configuration file!");
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

std::chrono::system_clock::time_point DefaultCommand::printStart() {
  if (!ConfigIsTrue("showStartTime")) return {};
  const auto now = std::chrono::system_clock::now();
  printLine(fmt::format("Start at {}\n", assist::FormatStartTime(now, assist::GetLoggerTimeLoc(Config().configMap))));
  return now;
}

common::Result<> DefaultCommand::checkArgs(const std::vector<std::string>& words) {
  if (auto r = flagSet.Parse(words); !r) {
    showHelp();
    return r;
  }
  if (!flagSet.Args().empty()) {
    showHelp();
    return common::Fail(common::CliErrorType{
        fmt::format("Invalid args \"[{}]\", please refer to help doc", common::Join(flagSet.Args(), " "))});
  }
  return {};
}

}  // namespace orvex::storagetool::command
