#include "system/update_command.h"

#include <iostream>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "model/context.h"
#include "resource/metadata_request.h"
#include "resource/repo_request.h"
#include "resource/request_urls.h"
#include "resource/temp_package.h"
#include "system/builtin_usage.h"
#include "system/builtin_usage_checks.h"
#include "system/update_command_install.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::system {

namespace {

using common::CliErrorType;
using common::ErrTag;
using common::Fail;

// True when the usage was printed and nothing else may run.
bool checkUpdateCmdParam(model::Context& ctx, std::ostream& w) {
  model::Command& cmd = *ctx.Command;
  if (cmd.GetHelp()) {
    updateOperationHelp(w);
    return true;
  }
  if (!cmd.Operation.empty()) {
    common::Errorln(CliErrorType{common::GetMessageWithOneParam("PARAM_INVALID_ERROR", cmd.Operation), ErrTag::Use});
    updateOperationHelp(w);
    return true;
  }
  RegisterSystemParamLists();
  if (auto r = getParamMapAndCheck(ctx); !r) {
    common::Errorln(r.error());
    updateOperationHelp(w);
    return true;
  }
  return false;
}

bool isNeedUpdate() {
  common::ConfirmationWithOutLineWrap(common::GetMessageWithOneParam("UPDATE_STATEMENT", util::ProductName));
  auto yes = util::ReadUserConfirm();
  if (!yes) {
    common::Errorln(CliErrorType{common::GetMessageWithOneParam("UPDATE_FAILED_ERROR", yes.error().errMessage), ErrTag::Cli});
    return false;
  }
  if (!*yes) common::Infoln(common::GetMessage("UPDATE_CANCELED_TIPS"));
  return *yes;
}

std::string_view platformWord() { return "linux"; }

std::string_view archWord() {
#if defined(__aarch64__)
  return "arm64";
#else
  return "amd64";
#endif
}

}  // namespace

std::string getUpdateFileName(std::string_view environment) {
  std::string domain(common::EditionDomainWord());
  if (domain.empty()) domain = "ostrelsky";
  std::string name = domain + "-cli-" + std::string(platformWord()) + "-" + std::string(archWord());
  if (environment == "beta") name += "-beta";
  if (environment == "gamma") name += "-gamma";
  return name + ".zip";
}

common::Result<std::string> GetLatestVersion() {
  std::string address = resource::PackageDepositoryUrl + "latest/version.txt";
  common::CLIDebug(common::Sprintf("Checking current %s version…", util::ProductName));
  auto body = resource::SendRequestToRemoteRepo(address, "application/zip");
  if (!body) return Fail(resource::WrapInMessage("UPDATE_GET_NEW_VERSION_ERROR", body.error()));
  std::string version = *body;
  std::erase_if(version, [](char c) { return c == '\n' || c == '\r'; });
  return version;
}

common::Result<void> upgrade() {
  std::string name = getUpdateFileName(build::Environment);
  std::string address = resource::PackageDepositoryUrl + "latest/" + name;
  common::CLIDebug(common::Sprintf("Downloading new %s version…", util::ProductName));
  auto bytes = resource::SendRequestToRemoteRepo(address, "application/zip");
  if (!bytes) return Fail(resource::WrapInMessage("UPDATE_DOWNLOAD_CLI_ERROR", bytes.error()));
  if (auto r = resource::CheckShaValue(*bytes, address, {"UPDATE_GET_SHA_VALUE_ERROR", "CHECK_INTEGRITY_VALUE_TIPS"},
                                       common::Sprintf("Checking %s integrity…", util::ProductName));
      !r) {
    return r;
  }
  auto temp = resource::WritePackageToTempPath(*bytes, name);
  if (!temp) {
    return Fail(CliErrorType{common::GetMessageWithOneParam("UPDATE_FAILED_ERROR", temp.error().errMessage), ErrTag::Use});
  }
  auto unpacked = unZipCliPkg("zip", *temp);
  resource::RemoveTempCompressedPackage(*temp);
  if (!unpacked) {
    return Fail(CliErrorType{common::GetMessageWithOneParam("UPDATE_FAILED_ERROR", unpacked.error().errMessage),
                             ErrTag::Cli});
  }
  return {};
}

void UpdateCli(model::Context& ctx) {
  if (!ctx.Command) return;
  std::ostream& w = ctx.Write ? *ctx.Write : std::cout;
  common::CLIDebug("DepositoryUrl is " + resource::PackageDepositoryUrl);
  common::CLIDebug("CliHome is " + common::CliHome);
  common::CLIDebug("CliFilePath is " + common::CliFilePath);
  if (checkUpdateCmdParam(ctx, w)) return;

  auto latest = GetLatestVersion();
  if (!latest) {
    common::Errorln(CliErrorType{common::GetMessageWithOneParam("UPDATE_FAILED_ERROR", latest.error().errMessage),
                                 ErrTag::Use});
    return;
  }
  common::CLIDebug(common::Sprintf("Current version: %v, Latest version: %v", build::CliVersion, *latest));
  if (common::EqualFold(build::CliVersion, *latest)) {
    util::CliLogInfoAndInfoln(common::GetMessageWithOneParam("THE_LATEST_VERSION_TIPS", build::CliVersion));
    return;
  }
  if (!common::YesFlag && !isNeedUpdate()) return;
  common::YesFlag = false;

  if (auto r = upgrade(); !r) {
    common::Errorln(r.error());
    common::WriteText(nullptr, "\n");
    common::Infoln(common::GetMessageWithOneParam("DOWNLOAD_LATEST_PKG_IN_WEB_TIPS",
                                                  common::GetSupportUrl(common::docInstall)));
    return;
  }
  util::CliLogInfoAndInfoln(common::GetMessage("UPDATE_SUCCESS"));
  if (common::InteractiveFlag) {
    util::CliLogInfoAndInfoln(common::GetMessage("UPGRADE_SUCCESS_IN_INTERACTIVE_MODE_TIPS"));
  }
}

}  // namespace orvex::system
