/*
 * Each check takes one stat of a path and passes it to a shared helper, which asks
 * util::FindForeignAccess for a verdict and turns a bad one into an error. CheckOwnConfigFiles and
 * PrepareLogFolders apply these checks to the paths the configuration names and return the first
 * refusal. Both read the configuration state, so its values must be in place before they are
 * called. The text of a refusal is chosen at the moment it is built, in the language in force
 * then.
 */
#include "storagetool/framework/own_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/framework/i18n/catalogue.h"
#include "storagetool/framework/i18n/printer.h"
#include "util/private_folder.h"

namespace orvex::storagetool::framework {
namespace {

// The four texts are also the keys of the Chinese catalogue: a wording changed here alone no
// longer finds its translation and comes out in English.
constexpr std::string_view kFileOwner =
    "The configuration file [%s] belongs to another user and is not used. Remove it, or have it made yours and "
    "run `chmod 600 %s`.";
constexpr std::string_view kFileMode =
    "Other users may write to the configuration file [%s] (mode %s), so it is not used. Run `chmod 600 %s`.";
constexpr std::string_view kFolderOwner =
    "The folder [%s] belongs to another user and is not used. Remove it, or have it made yours and run `chmod "
    "700 %s`.";
constexpr std::string_view kFolderMode =
    "Other users may write to the folder [%s] (mode %s), so it is not used. Run `chmod 700 %s`.";

// The configuration's language once one has been read; before that (its
// file may be the one refused) the user's interface language.
bool InChinese() {
  // No current printer counts as English.
  if (!Config().loaded) return common::GetOsLang() == "cn";
  const i18n::PrinterWrapper* p = i18n::GetCurrentPrinter();
  return p && p->Tag() == i18n::LanguageTag::Chinese;
}

std::string Text(std::string_view key) {
  if (InChinese()) {
    if (const std::string* text = i18n::ChineseText(key)) return *text;
  }
  return std::string(key);
}

common::Result<> Refuse(const std::string& path, const struct stat& st, std::string_view ownerKey,
                        std::string_view modeKey) {
  // The caller's stat is used again here, so the kind of entry and its access are judged on the
  // same reading.
  const auto foreign = util::FindForeignAccess(st);
  if (!foreign) return {};
  if (foreign->kind == util::ForeignAccess::Kind::Owner) {
    return common::Fail(common::CliErrorType{common::FillPlaceholders(Text(ownerKey), {path, path})});
  }
  // The values fill the placeholders in order, so a mode text needs path, mode, path, and an owner
  // text the path twice.
  return common::Fail(common::CliErrorType{common::FillPlaceholders(Text(modeKey), {path, foreign->mode, path})});
}

}  // namespace

common::Result<> CheckOwnConfigFile(const std::string& path) {
  struct stat st {};
  // stat follows a symbolic link, so the kind, owner and mode judged are those of its target.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return Refuse(path, st, kFileOwner, kFileMode);
}

common::Result<> CheckOwnFolder(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return Refuse(path, st, kFolderOwner, kFolderMode);
}

common::Result<> CheckOwnConfigFiles() {
  if (auto r = CheckOwnConfigFile(Config().configFileUrl); !r) return r;
  auto owner = getEncryptComponentPath();
  if (!owner) return {};  // no home folder: the key files report it
  auto folder = encrypt::KeyFolder(*owner);
  if (!folder) return {};
  if (auto r = CheckOwnFolder(*folder); !r) return r;
  return CheckOwnFolder(encrypt::PendingKeyFolder(*folder));
}

common::Result<> PrepareLogFolders() {
  for (const char* key : {"utilLogPath", "sdkLogPath"}) {
    const std::string configured(common::TrimSpace(ConfigValue(key)));
    if (configured.empty()) continue;
    // For example, a log at /var/log/tool/util.log has /var/log/tool made and checked; the log
    // file itself is not looked at.
    const std::string folder = std::filesystem::path(assist::NormalizeFilePath(configured)).parent_path().string();
    // Made first, so that no other user can make it between the check and
    // the log's own making; a folder that cannot be made is the log's error.
    (void)assist::MkdirAll(folder, 0750);
    // A refused utilLogPath folder ends the loop before the folder of sdkLogPath is made.
    if (auto r = CheckOwnFolder(folder); !r) return r;
  }
  return {};
}

}  // namespace orvex::storagetool::framework
