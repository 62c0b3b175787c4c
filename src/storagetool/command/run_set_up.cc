/*
 * Prepares configuration and storage client for one run, and reuses those of the previous run when
 * nothing relevant has changed. SetUpRun asks NeedReload first, rereads the file if needed, lets
 * CheckCredentials lay the run's own values over the configuration, and only then builds the
 * client. The process-wide ConfigState and the arguments remembered by LoadedWith() carry over
 * between runs.
 */
#include "storagetool/command/run_set_up.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_defaults.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/i18n/printer.h"
#include "storagetool/command/own_files.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/progress/elements.h"

namespace orvex::storagetool::command {
namespace {

// The per-run values the current client and configuration were loaded with.
SetUpArgs& LoadedWith() {
  static SetUpArgs loaded;
  return loaded;
}

// isDir is written only when stat succeeds, so callers initialise it and read it only after a
// value has come back.
std::optional<timespec> ModTime(const std::string& path, bool& isDir) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    doLog(Level::WARN, fmt::format("Stat file failed, stat {}: no such file or directory", path));
    return std::nullopt;
  }
  isDir = S_ISDIR(st.st_mode);
  return st.st_mtim;
}

// Not a pure test: it also points the configuration state at the file this run uses. After a run
// with -config=a, a run without -config switches back to the original path and asks for a reload.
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
  if (!setUp.SameClient(LoadedWith())) reload = true;
  if (!st.loaded || !clients.main()) reload = true;
  // The file is looked at only if nothing else forces a reload. Seconds and nanoseconds are both
  // compared, so two edits within one second still count as a change. A file that cannot be read
  // or is a directory leaves the loaded configuration in use.
  if (!reload && st.configFileInfo) {
    bool isDir = false;
    if (auto mtime = ModTime(st.configFileUrl, isDir); mtime && !isDir) {
      reload = mtime->tv_sec != st.configFileInfo->tv_sec || mtime->tv_nsec != st.configFileInfo->tv_nsec;
    }
  }
  return reload;
}

// Writes the run's values into the shared configuration map, then checks that the result is
// complete. The map keeps them after the run; when a later run drops them, SameClient is what
// makes NeedReload start again from the file.
common::Result<> CheckCredentials(const SetUpArgs& setUp, bool autoChoose) {
  ConfigMap& config = Config().configMap;
  if (!autoChoose) {
    if (Config().configFileAbsent && (setUp.ak.empty() || setUp.sk.empty() || setUp.endpoint.empty())) {
      printLine("Warn: Please set ak, sk and endpoint in the configuration file!");
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    if (features::GlobalEnabled("refreshAKSK") && (!setUp.ak.empty() || !setUp.sk.empty() || !setUp.token.empty())) {
      // The three are replaced as a set, so a new key is never paired with an old secret or token.
      // Giving just ak blanks sk, and the check at the end then refuses the run.
      config["ak"] = setUp.ak;
      config["sk"] = setUp.sk;
      config["token"] = setUp.token;
    }
  }
  if (!setUp.endpoint.empty()) config["endpoint"] = setUp.endpoint;
  // Comes after the plain endpoint on purpose: when both are given, the custom domain wins.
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

}  // namespace

// Returns the failure threshold for batches, with -1 when the setting is no decimal number.
common::Result<int64_t> SetUpRun(const SetUpArgs& setUp, const SetUpNames& names, bool checkCredentials,
                                 StorageClients& clients) {
  ConfigState& st = Config();
  const bool reload = NeedReload(setUp, clients);
  if (reload) {
    clients.clean();
    // The config command replaces credentials that no longer decrypt.
    auto config = readConfigFile(names.parsed);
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
    // The logs are opened with the client: their folders are checked first.
    if (auto r = PrepareLogFolders(); !r) {
      printError(r.error());
      return assist::FailNamed(common::ErrKind::Initializing);
    }
    LoadedWith() = setUp;
  }
  const bool autoChoose = ConfigIsTrue("autoChooseSecurityProvider");
  if (checkCredentials) {
    if (auto r = CheckCredentials(setUp, autoChoose); !r) return common::Fail(r.error());
  }
  // Has to follow CheckCredentials, because the client is built from the configuration that the
  // overrides were just written into.
  if (reload && !clients.initClientAndLog(autoChoose)) return assist::FailNamed(common::ErrKind::Initializing);
  return assist::ParseDecimal(ConfigValue("fastFailThreshold")).value_or(-1);
}

void setCurrentLanguage() { i18n::SetCurrentLanguage(common::ToLower(ConfigValue("helpLanguage"))); }

}  // namespace orvex::storagetool::command
