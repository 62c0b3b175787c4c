#include "storagetool/framework/config_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/framework/config_defaults.h"
#include "storagetool/framework/config_file_lock.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/credentials.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/own_files.h"
#include "storagetool/framework/tool_log.h"
#include "util/files.h"

namespace fs = std::filesystem;

namespace orvex::storagetool::framework {
namespace {

struct Line {
  std::string text;
  std::optional<std::string> key;  // set for key lines
  std::string value;
};

common::CliErrorType NotWellFormed() {
  return common::CliErrorType{fmt::format("Configuration file [{}] is not well-formed", Config().configFileUrl)};
}

common::Result<> RefuseNotRegular(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return {};
  return common::Fail(common::CliErrorType{
      texts::Error(texts::ConfigFileNotRegular(path))});
}

// The file's lines; nullopt with no error when the file does not exist.
common::Result<std::optional<std::vector<Line>>> ReadLines(bool strict) {
  // Every read and every write starts here: a file or key folder another
  // user could change is refused before either.
  if (auto r = CheckOwnConfigFiles(); !r) return common::Fail(r.error());
  // A pipe at the path would hold the run up: only a regular file is read.
  if (auto r = RefuseNotRegular(Config().configFileUrl); !r) return common::Fail(r.error());
  int err = 0;
  auto text = assist::ReadWholeFile(Config().configFileUrl, &err);
  if (!text) {
    if (err == ENOENT) return std::optional<std::vector<Line>>();
    return common::Fail(text.error());
  }
  std::vector<Line> lines;
  std::vector<std::string_view> raws = common::Split(*text, '\n');
  if (!raws.empty() && raws.back().empty()) raws.pop_back();
  for (std::string_view rawView : raws) {
    std::string raw(rawView);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line{raw, std::nullopt, {}};
    const std::string_view t = common::TrimSpace(raw);
    if (!t.empty() && t[0] != '#') {
      const size_t eq = t.find('=');
      if (eq == std::string_view::npos || eq == 0) {
        if (strict) return common::Fail(NotWellFormed());
      } else {
        line.key = std::string(common::TrimSpace(t.substr(0, eq)));
        line.value = std::string(common::TrimSpace(t.substr(eq + 1)));
      }
    }
    lines.push_back(std::move(line));
  }
  return std::optional<std::vector<Line>>(std::move(lines));
}

constexpr const char* kSecretKeys[] = {"ak", "sk", "akCrr", "skCrr"};

bool IsSecretKey(std::string_view key) {
  return std::find(std::begin(kSecretKeys), std::end(kSecretKeys), key) != std::end(kSecretKeys);
}

bool HasEveryKnownKey() {
  const auto present = readConfigFileKeys();
  const std::set<std::string> have(present.begin(), present.end());
  return std::all_of(WriteOrder().begin(), WriteOrder().end(), [&](const std::string& k) { return have.contains(k); });
}

// Stores encrypted the credentials typed in plain, each only while the file
// still holds the value read (another run may have changed it meanwhile).
common::Result<> encryptTypedCredentials(const ConfigMap& typed, const encrypt::KeyOwner& owner) {
  return WithConfigWriteLock([&]() -> common::Result<> {
    auto read = ReadLines(true);
    if (!read) return common::Fail(read.error());
    ConfigMap now;
    for (const Line& line : read->value_or(std::vector<Line>{})) {
      if (line.key) now[*line.key] = line.value;
    }
    ConfigMap keys;
    for (const auto& [key, plain] : typed) {
      if (now[key] != plain) continue;
      auto stored = encrypt::EncryptWithAES(plain, key, owner);
      if (!stored) return common::Fail(stored.error());
      keys[key] = *stored;
    }
    if (keys.empty()) return {};
    return InitConfigFile(keys, false);
  });
}

std::string DefaultConfigPath() {
  auto home = assist::Home();
  return assist::NormalizeFilePath((home ? *home : std::string()) + "/.vltutilconfig");
}

}  // namespace

common::Result<> InitConfigFile(const ConfigMap& keys, bool keepExisting) {
  ConfigState& st = Config();
  if (st.configFileUrl.empty()) {
    auto home = assist::Home();
    if (!home) return common::Fail(home.error());
    st.configFileUrl = DefaultConfigPath();
  }
  if (st.originConfigFileUrl.empty()) st.originConfigFileUrl = st.configFileUrl;
  struct stat info {};
  if (::stat(st.configFileUrl.c_str(), &info) != 0) {
    st.configFileAbsent = true;
    const std::string parent = fs::path(st.configFileUrl).parent_path().string();
    struct stat pinfo {};
    if (::stat(parent.c_str(), &pinfo) != 0) {
      if (auto r = assist::MkdirAll(parent, 0750); !r) {
        return common::Fail(common::CliErrorType{
            texts::Error(texts::CannotCreateConfigFolder(st.configFileUrl, r.error().Error()))});
      }
    }
  } else if (S_ISDIR(info.st_mode)) {
    return common::Fail(common::CliErrorType{
        texts::Error(texts::ConfigFileIsFolder(st.configFileUrl))});
  } else if (auto r = RefuseNotRegular(st.configFileUrl); !r) {
    return r;
  } else {
    st.configFileAbsent = false;
  }
  if (keys.empty()) return {};
  auto lines = loadConfigFile(keys, keepExisting);
  if (!lines) return common::Fail(lines.error());
  if (keepExisting && HasEveryKnownKey()) return {};
  // A write: under the lock, from the file as it is now, so that no other
  // run's change is undone.
  auto lock = ConfigFileLock::Exclusive();
  if (!lock) return common::Fail(lock.error());
  lines = loadConfigFile(keys, keepExisting);
  if (!lines) return common::Fail(lines.error());
  if (keepExisting && HasEveryKnownKey()) return {};
  util::RemoveStaleTemporaries(st.configFileUrl);
  auto written = writeConfigFile(*lines);
  settleCredentialFiles();
  return written;
}

common::Result<> WithConfigWriteLock(const std::function<common::Result<>()>& change) {
  auto lock = ConfigFileLock::Exclusive();
  if (!lock) return common::Fail(lock.error());
  auto r = change();
  settleCredentialFiles();
  return r;
}

void settleCredentialFiles() {
  if (!CheckOwnConfigFiles()) return;  // nothing is removed from a folder that is not ours
  auto owner = getEncryptComponentPath();
  if (!owner) return;
  ConfigMap stored;
  if (auto read = ReadLines(false); read && *read) {
    for (const Line& line : **read) {
      if (line.key && IsSecretKey(*line.key)) stored[*line.key] = line.value;
    }
  }
  for (const char* key : kSecretKeys) {
    if (auto r = encrypt::SettleKeyFiles(key, *owner, stored[key]); !r) {
      doLog(Level::WARN, fmt::format("Failed to settle the key files of {}, {}", key, r.error().Error()));
    }
  }
}

common::Result<std::vector<std::string>> loadConfigFile(const ConfigMap& keys, bool keepExisting) {
  auto read = ReadLines(true);
  if (!read) return common::Fail(read.error());
  std::vector<Line> lines = read->value_or(std::vector<Line>{});
  // The last line of a key is the one reading takes; that is the one to set.
  std::map<std::string, size_t> last;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].key) continue;
    if (*lines[i].key == "enableFeatureControl") Config().enableFeatureControl = lines[i].value;
    last[*lines[i].key] = i;
  }
  ConfigMap pending = keys;
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    auto it = line.key ? pending.find(*line.key) : pending.end();
    if (it != pending.end() && last[*line.key] == i) {
      out.push_back(keepExisting ? line.text : fmt::format("{}={}", it->first, it->second));
      pending.erase(it);
      continue;
    }
    out.push_back(line.text);
  }
  for (const std::string& key : WriteOrder()) {
    if (auto it = pending.find(key); it != pending.end()) out.push_back(fmt::format("{}={}", key, it->second));
  }
  return out;
}

common::Result<> writeConfigFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return util::WriteFileAtomic(Config().configFileUrl, text, 0600);
}

std::vector<std::string> readConfigFileKeys() {
  auto read = ReadLines(false);
  std::vector<std::string> keys;
  if (!read || !*read) return keys;
  for (const Line& line : **read) {
    if (line.key) keys.push_back(*line.key);
  }
  return keys;
}

common::Result<encrypt::KeyOwner> getEncryptComponentPath() {
  const std::string& url = Config().configFileUrl;
  if (url.empty()) {
    auto home = assist::Home();
    if (!home) return common::Fail(home.error());
    return encrypt::KeyOwner{*home, ""};
  }
  // A relative -config path keeps its key files beside it, not in HOME.
  const fs::path p(assist::NormalizeFilePath(url));
  const bool isDefault = p.string() == DefaultConfigPath();
  return encrypt::KeyOwner{p.parent_path().string(), isDefault ? "" : p.filename().string()};
}

common::Result<ConfigMap> readConfigFile(bool refuseUndecryptable) {
  ConfigMap config, typed;
  encrypt::KeyOwner owner;
  {
    // Shared with other readers; a writer's change is seen whole or not at all.
    auto lock = ConfigFileLock::Shared();
    auto read = ReadLines(true);
    if (!read) return common::Fail(read.error());
    if (!*read) return common::Fail(assist::SystemError("open", Config().configFileUrl, ENOENT));
    auto found = getEncryptComponentPath();
    if (!found) return common::Fail(found.error());
    owner = *found;
    for (const Line& line : **read) {
      if (!line.key) continue;
      std::string value = line.value;
      if (IsSecretKey(*line.key)) {
        auto plain = doDecrypt(value, *line.key, owner, typed);
        if (!plain) {
          doLog(Level::DEBUG, fmt::format("Encrypt {} fail error: {}!", *line.key, plain.error().Error()));
          if (refuseUndecryptable) return common::Fail(plain.error());
          plain = std::string();
        } else {
          doLog(Level::DEBUG, fmt::format("Encrypt {} successful!", *line.key));
        }
        value = *plain;
      }
      config[*line.key] = value;
    }
  }
  if (!refuseUndecryptable) typed.clear();  // the config command writes what it is given, nothing else
  if (!typed.empty()) {
    if (auto r = encryptTypedCredentials(typed, owner); !r) {
      printLine(texts::Warn(texts::WriteConfigFileFailed(r.error().Error())));
    }
  }
  for (const auto& [k, v] : GetDefaultConfig()) config.emplace(k, v);
  return config;
}

int64_t getWriteBufferIoSize() {
  auto it = Config().configMap.find("writeBufferIoSize");
  if (it == Config().configMap.end()) return 65536;
  return assist::TranslateToInt64(it->second).value_or(65536);
}

int64_t getReadBufferIoSize(int64_t limit) {
  auto it = Config().configMap.find("readBufferIoSize");
  if (it == Config().configMap.end()) return 8192;
  int64_t size = assist::TranslateToInt64(it->second).value_or(8192);
  size = std::max<int64_t>(size, 4096);
  return std::min(size, limit);
}

std::string ConfigValue(std::string_view key) {
  auto it = Config().configMap.find(std::string(key));
  return it == Config().configMap.end() ? std::string() : it->second;
}

bool ConfigIsTrue(std::string_view key) { return ConfigValue(key) == "true"; }

}  // namespace orvex::storagetool::framework
