#include "storagetool/framework/run_set_up.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/config_defaults.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/i18n/printer.h"
#include "storagetool/framework/own_files.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/progress/elements.h"

namespace orvex::storagetool::framework {
namespace {

std::optional<timespec> ModTime(const std::string& path, bool& isDir) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    doLog(Level::WARN, fmt::format("Stat file failed, stat {}: no such file or directory", path));
    return std::nullopt;
  }
  isDir = S_ISDIR(st.st_mode);
  return st.st_mtim;
}

bool NeedReload(const SetUpArgs& setUp, const StorageClients& clients) {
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
  if (!setUp.SameClient(clients.loadedWith())) reload = true;
  if (!st.loaded || !clients.main()) reload = true;
  if (!reload && st.configFileInfo) {
    bool isDir = false;
    if (auto mtime = ModTime(st.configFileUrl, isDir); mtime && !isDir) {
      reload = mtime->tv_sec != st.configFileInfo->tv_sec || mtime->tv_nsec != st.configFileInfo->tv_nsec;
    }
  }
  return reload;
}

// The file's configuration with the run's own credentials, endpoint and
// proxy over it; the process's stays as the file has it.
ConfigMap RunConfig(const SetUpArgs& setUp, bool autoChoose) {
  ConfigMap config = Config().configMap;
  if (!autoChoose && features::GlobalEnabled("refreshAKSK") &&
      (!setUp.ak.empty() || !setUp.sk.empty() || !setUp.token.empty())) {
    config["ak"] = setUp.ak;
    config["sk"] = setUp.sk;
    config["token"] = setUp.token;
  }
  if (!setUp.endpoint.empty()) config["endpoint"] = setUp.endpoint;
  if (!setUp.bucketCname.empty()) {
    config["endpoint"] = setUp.bucketCname;
    config["cname"] = "true";
  }
  if (!setUp.proxyUrl.empty()) config["proxyUrl"] = setUp.proxyUrl;
  if (!setUp.noProxyUrl.empty()) config["noProxyUrl"] = setUp.noProxyUrl;
  return config;
}

common::Result<> CheckCredentials(const SetUpArgs& setUp, const ConfigMap& config, bool autoChoose) {
  if (!autoChoose && Config().configFileAbsent && (setUp.ak.empty() || setUp.sk.empty() || setUp.endpoint.empty())) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Warn(texts::kSetKeysAndEndpoint));
  }
  // With the automatic choice the keys may come from the environment or the
  // virtual server, so there is nothing to check here.
  if (autoChoose) return {};
  auto good = [&](const char* key, const char* placeholder) {
    auto it = config.find(key);
    return it != config.end() && !it->second.empty() && it->second != placeholder;
  };
  if (good("ak", kAkPlaceholder) && good("sk", kSkPlaceholder) && good("endpoint", kEndpointPlaceholder)) return {};
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Warn(texts::kSetKeysAndEndpoint));
}

}  // namespace

common::Result<RunSettings> SetUpRun(const SetUpArgs& setUp, const SetUpNames& names, bool checkCredentials,
                                 StorageClients& clients) {
  ConfigState& st = Config();
  const bool reload = NeedReload(setUp, clients);
  if (reload) {
    clients.clean();
    // The config command replaces credentials that no longer decrypt.
    auto config = readConfigFile(names.parsed);
    if (!config) return common::Fail(ErrorFailure(common::ErrKind::Initializing, config.error()));
    st.configMap = std::move(*config);
    st.loaded = true;
    bool isDir = false;
    st.configFileInfo = ModTime(st.configFileUrl, isDir);
    setCurrentLanguage();
    // The elements were set up before any configuration was read.
    progress::SetColourful(ConfigIsTrue("colorfulProgress"));
    // The logs are opened with the client: their folders are checked first.
    if (auto r = PrepareLogFolders(); !r) return common::Fail(ErrorFailure(common::ErrKind::Initializing, r.error()));
    clients.setLoadedWith(setUp);
  }
  const bool autoChoose = ConfigIsTrue("autoChooseSecurityProvider");
  // A command that needs no keys takes no credentials of its own either.
  ConfigMap config = checkCredentials ? RunConfig(setUp, autoChoose) : Config().configMap;
  if (checkCredentials) {
    if (auto r = CheckCredentials(setUp, config, autoChoose); !r) return common::Fail(r.error());
  }
  RunSettings settings = ReadRunSettings(config);
  settings.configFileUrl = st.configFileUrl;
  clients.useConfig(std::move(config));
  if (reload) {
    if (auto r = clients.buildFromConfig(autoChoose); !r) {
      return common::Fail(ErrorFailure(common::ErrKind::Initializing, r.error()));
    }
  }
  return settings;
}

void setCurrentLanguage() { i18n::SetCurrentLanguage(common::ToLower(ConfigValue("helpLanguage"))); }

}  // namespace orvex::storagetool::framework
