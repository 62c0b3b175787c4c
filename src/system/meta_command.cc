#include "system/meta_command.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "model/context.h"
#include "resource/metadata_package.h"
#include "system/builtin_usage.h"
#include "system/builtin_usage_checks.h"
#include "system/meta_command_prelude.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::system {

namespace {

namespace fs = std::filesystem;

struct Listing {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
};

Listing listFolder(const std::string& path) {
  Listing out;
  fs::directory_iterator it(path, out.error);
  if (out.error) return out;
  for (const auto& e : it) out.entries.push_back(e);
  return out;
}

// A missing folder is success; any other failure is printed and is not.
bool checkIfRemoveFileSuccessfully(const std::string& path, const std::error_code& ec) {
  if (ec == std::errc::no_such_file_or_directory) return true;
  std::string cause = ec == std::errc::permission_denied ? common::GetMessage("FILE_PERMISSION_ERROR") : ec.message();
  common::Errorln(common::CliErrorType{common::GetMessageWithTwoParam("CACHE_FILE_CLEAR_ERROR", path, cause)});
  return false;
}

bool isPlainFile(const fs::directory_entry& e) {
  std::error_code ec;
  return e.is_regular_file(ec) && !e.is_symlink(ec);
}

void removeDirIfEmpty(const std::string& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec || it != fs::directory_iterator()) return;
  util::RemovePath({path});
}

bool isNeedRemoveServiceFile(const std::string& name) {
  if (name.size() >= 5 && name.ends_with(".yaml") && name.find("_origin_") == std::string::npos) return true;
  static const std::vector<std::string> kListFiles = {"apis.json",     "apis_cn.json",      "apis_en.json",
                                                      "endpoint.json", "endpoints_cn.json", "endpoints_en.json"};
  return std::find(kListFiles.begin(), kListFiles.end(), name) != kListFiles.end();
}

bool removeRegionList(const std::string& servicePath) {
  std::string folder = util::JoinPath({servicePath, "region_list"});
  Listing l = listFolder(folder);
  if (l.error) return checkIfRemoveFileSuccessfully(folder, l.error);
  for (const auto& e : l.entries) {
    if (isPlainFile(e) && e.path().filename().string().find("regionlist") != std::string::npos) {
      util::RemovePath({e.path().string()});
    }
  }
  removeDirIfEmpty(folder);
  return true;
}

bool removeServiceTemplate(const std::vector<fs::directory_entry>& entries, const std::string& servicePath) {
  bool ok = true;
  for (const auto& e : entries) {
    std::string name = e.path().filename().string();
    std::error_code ec;
    if (name == "region_list" && e.is_directory(ec)) {
      ok = removeRegionList(servicePath) && ok;
    } else if (isPlainFile(e) && isNeedRemoveServiceFile(name)) {
      util::RemovePath({e.path().string()});
    }
  }
  removeDirIfEmpty(servicePath);
  return ok;
}

bool removeTemplate() {
  const std::string& root = util::TemplateDirPath;
  Listing l = listFolder(root);
  if (l.error) return checkIfRemoveFileSuccessfully(root, l.error);
  bool ok = true;
  for (const auto& e : l.entries) {
    // The folder as it is named on disk (file names are case-sensitive here).
    std::string servicePath = e.path().string();
    Listing service = listFolder(servicePath);
    if (service.error) {
      if (service.error != std::errc::no_such_file_or_directory) {
        ok = checkIfRemoveFileSuccessfully(servicePath, service.error) && ok;
      }
      continue;
    }
    ok = removeServiceTemplate(service.entries, servicePath) && ok;
  }
  removeDirIfEmpty(root);
  return ok;
}

bool removeSystemCache() {
  const std::string& root = util::MetadataDirPath;
  Listing l = listFolder(root);
  if (l.error) return checkIfRemoveFileSuccessfully(root, l.error);
  for (const auto& e : l.entries) {
    std::string name = e.path().filename().string();
    if (isPlainFile(e) && (name == "services.json" || name == "services_cn.json" || name == "services_en.json")) {
      util::RemovePath({e.path().string()});
    }
  }
  removeDirIfEmpty(root);
  return true;
}

// Without an operation word only "--clear" may be typed.
bool isMetaCmdValid(const common::InputParams& params) {
  for (const auto& [name, value] : params) {
    if (!common::EqualFold(name, "--clear")) {
      std::string shown = name.starts_with("--") ? name : "--" + name;
      common::Errorln(common::CliErrorType{common::GetMessageWithOneParam("PARAM_INVALID_ERROR", shown),
                                           common::ErrTag::Use});
      return false;
    }
  }
  return true;
}

bool askIfDownloadOfflinePackage() {
  common::ConfirmationWithOutLineWrap(common::GetMessage("OFFLINE_META_PACKAGE_INTERACTIVE_TIPS"));
  auto yes = util::ReadUserConfirm();
  if (!yes) {
    common::Errorln(common::CliErrorType{
        common::GetMessageWithOneParam("OFFLINE_META_PACKAGE_DOWNLOAD_ERROR", yes.error().errMessage),
        common::ErrTag::Cli});
    return false;
  }
  if (!*yes) common::Infoln(common::GetMessage("FILE_DOWNLOAD_CANCELED_TIPS"));
  return *yes;
}

bool isNeedDownload() {
  if (!util::IsAnyFileExistInDir(util::ConfigDirPath, "metaOrigin")) return true;
  if (common::YesFlag) {
    common::YesFlag = false;
    return true;
  }
  return askIfDownloadOfflinePackage();
}

}  // namespace

void ClearMeta() {
  bool templates = removeTemplate();
  bool system = removeSystemCache();
  common::Infoln(common::GetMessage(templates && system ? "CACHE_CLEAR_SUCCESS" : "CACHE_CLEAR_HALF_SUCCESS"));
}

void OperatorMeta(model::Context& ctx) {
  if (!ctx.Command) return;
  model::Command& cmd = *ctx.Command;
  std::ostream& w = ctx.Write ? *ctx.Write : std::cout;
  if (cmd.Operation.empty()) {
    if (!ctx.InputParams.empty() && !cmd.GetHelp() && isMetaCmdValid(ctx.InputParams)) {
      ClearMeta();
    } else {
      metaCmdHelp(w);
    }
    return;
  }
  if (!PrepareOperation(ctx, w, operationsOf("meta"), &metaCmdHelp, &metaOperationHelp)) return;
  if (cmd.Operation == "clear") {
    ClearMeta();
    return;
  }
  if (!isNeedDownload()) return;
  if (auto r = resource::DoDownload(); !r) {
    common::Errorln(r.error());
    return;
  }
  common::Infoln(common::GetMessage("OFFLINE_META_PACKAGE_DOWNLOAD_SUCCESS"));
}

}  // namespace orvex::system
