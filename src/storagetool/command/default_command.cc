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
SetUpArgs& LoadedWith() {
  static SetUpArgs loaded;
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

common::Result<> DefaultCommand::parse(const std::vector<std::string>& words) {
  flagSet = FlagSet();
  defineOptions(flagSet);
  DeclareSetUpOptions(setUpNames_, features::GlobalEnabled("refreshAKSK"), setUp, flagSet);
  if (auto r = flagSet.Parse(words); !r) {
    showHelp();
    printError(r.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (auto r = ReadSetUpOptionsAfterWords(setUpNames_, flagSet.Args(), setUp); !r) return r;
  if (!hasAction()) return {};

  ConfigState& st = Config();
  const bool reload = getNeedReload();
  if (reload) {
    doClean();
    // The config command replaces credentials that no longer decrypt.
    auto config = readConfigFile(setUpNames_.parsed);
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
    LoadedWith() = setUp;
  }
  const bool autoChoose = ConfigIsTrue("autoChooseSecurityProvider");
  if (!additional_ && !skipCheckAkSk) {
    if (auto r = getConfigFile(autoChoose); !r) return r;
  }
  if (reload && !initClientAndLog(autoChoose)) return assist::FailNamed(common::ErrKind::Initializing);
  failedCount = assist::ParseDecimal(ConfigValue("fastFailThreshold")).value_or(-1);
  return runAction();
}

bool DefaultCommand::getNeedReload() {
  ConfigState& st = Config();
  bool reload = false;
  const std::string& configUrl = setUp.config;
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
  if (!setUp.SameClient(LoadedWith())) reload = true;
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
    if (Config().configFileAbsent && (setUp.ak.empty() || setUp.sk.empty() || setUp.endpoint.empty())) {
      printLine("Warn: Please set ak, sk and endpoint in the configuration file!");
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    if (features::GlobalEnabled("refreshAKSK") && (!setUp.ak.empty() || !setUp.sk.empty() || !setUp.token.empty())) {
      config["ak"] = setUp.ak;
      config["sk"] = setUp.sk;
      config["token"] = setUp.token;
    }
  }
  if (!setUp.endpoint.empty()) config["endpoint"] = setUp.endpoint;
  if (!setUp.bucketCname.empty()) {
    config["endpoint"] = setUp.bucketCname;
    config["cname"] = "true";
  }
  if (!setUp.proxyUrl.empty()) config["proxyUrl"] = setUp.proxyUrl;
  if (!setUp.noProxyUrl.empty()) config["noProxyUrl"] = setUp.noProxyUrl;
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
