#include "storagetool/commands/share/create_share.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/command/console.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/commands/share/share_code.h"
#include "storagetool/commands/share/share_options.h"
#include "storagetool/commands/share/share_settings.h"
#include "storagetool/commands/share/validity.h"
#include "util/files.h"

namespace orvex::storagetool::commands::share {

using namespace command;
namespace {

common::Result<> InvalidArgs(const common::CliErrorType& e) {
  printError(e);
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

common::Result<> Executed(std::string message) {
  printLine("Error: " + message);
  return assist::FailNamed(common::ErrKind::Executed);
}

std::string getBucketVersion(const RunContext& ctx, const std::string& bucket) {
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  auto out = ctx.client->GetBucketMetadata(input, ctx.payerOptions());
  return out ? out->Version : "unknown";
}

common::Result<> saveResult(const std::string& downloadUrl, const std::vector<std::string>& lines) {
  const std::string text = common::Join(lines, "\n");
  if (downloadUrl.empty()) {
    printLine(text);
    return {};
  }
  std::string path = assist::NormalizeFilePath(downloadUrl);
  struct stat info {};
  std::string folder;
  if (lstat(path.c_str(), &info) != 0) {
    if (downloadUrl.ends_with("/")) {
      folder = path;
      path = assist::NormalizeFilePath(path + "/result.txt");
    } else {
      folder = std::filesystem::path(path).parent_path().string();
    }
    if (auto r = assist::MkdirAll(folder, 0777); !r) {
      return Executed(fmt::format("Try to create folder [{}] failed, {}", folder, r.error().Error()));
    }
  } else if (S_ISDIR(info.st_mode)) {
    path = assist::NormalizeFilePath(path + "/result.txt");
  }
  if (auto r = util::WriteFileAtomic(path, text, 0640); !r) {
    return Executed(fmt::format("Try to write result to [{}] failed, {}", path, r.error().Error()));
  }
  printLine(fmt::format("The result is generated to [{}]", path));
  return {};
}

struct CreateShareArgs {
  LineWords url;
  std::string accessCode, validityPeriod, resultUrl;
};

common::Result<> RunCreateShare(const CreateShareArgs& args, RunContext& ctx) {
  auto url = CheckedUrl(args.url, ctx);
  if (!url) return InvalidArgs(url.error());
  auto target = splitCloudUrl(*url);
  if (!target) return InvalidArgs(target.error());
  const std::string bucket = target->bucket, prefix = target->key;
  if (!getRequestPayerType(ctx.payer)) return assist::FailNamed(common::ErrKind::InvalidArgs);
  std::string accessCode = args.accessCode;
  if (accessCode.empty()) {
    auto typed = getUserInput("Please input your access code:");
    if (!typed) return InvalidArgs(typed.error());
    accessCode = *typed;
  }
  if (auto r = isValidAccessLength(accessCode); !r) return InvalidArgs(r.error());
  auto seconds = parseValidityPeriod(args.validityPeriod);
  if (!seconds) return InvalidArgs(seconds.error());
  // A V4 URL carries no policy: it would expire in 300 s and name no
  // prefix, and the receivers could not use it.
  if (getSignatureFromConfig() == "v4") {
    printLine("Error: Signature v4 cannot support to create authorization code for sharing");
    return assist::FailNamed(common::ErrKind::Unsupported);
  }
  const std::string version = getBucketVersion(ctx, bucket);
  if (version == "unknown") {
    printLine(fmt::format(
        "Error: Bucket [{}] cannot support to create authorization code for sharing, due to check vlt version failed",
        bucket));
    return assist::FailNamed(common::ErrKind::Unsupported);
  }
  if (version < "3.0") {
    printLine(fmt::format("Error: Bucket [{}] cannot support to create authorization code for sharing", bucket));
    return assist::FailNamed(common::ErrKind::Unsupported);
  }
  const auto expiry = std::chrono::time_point_cast<std::chrono::seconds>(ctx.clock.now()) +
                      std::chrono::seconds(*seconds);
  vltclient::CreateSignedUrlInput input;
  input.Method = "GET";
  input.Bucket = bucket;
  input.Key = prefix;
  input.Policy = sharePolicy(expiry, bucket, prefix);
  if (!prefix.empty()) input.QueryParams["prefix"] = prefix;
  auto signedUrl = ctx.client->CreateSignedUrl(&input);
  if (!signedUrl) {
    printLine("Error: " + assist::TerminalText(signedUrl.error().Message()));
    return assist::FailNamed(common::ErrKind::Executed);
  }
  const bool v1 = shareV1Enabled();
  auto code = v1 ? aesEncryptV1Token(signedUrl->SignedUrl, accessCode)
                 : aesEncryptV2Token(signedUrl->SignedUrl, accessCode);
  if (!code) return Executed(v1 ? "Try to encrypt access url failed, " + code.error().Error() : code.error().Error());
  const std::string printed = fmt::format("{}?{}={}", shareSettings().console, v1 ? "token" : "v2token", *code);
  return saveResult(args.resultUrl, {"Authorization Code:", printed, "\nAccess Code:", accessCode, "\nValid Until:",
                                     localExpiry(expiry)});
}

const OptionSpec kValidityPeriod{
    .name = "vp",
    .type = OptionType::Text,
    .dflt = "1d",
    .syntax = " [-vp=xxx]",
    .help = {{"-vp=xxx", "the validity period of authorization code, the default value is 1 day"}},
};
const OptionSpec kResultUrl{
    .name = "dst",
    .type = OptionType::Text,
    .syntax = " [-dst=xxx]",
    .help = {{"-dst=xxx", "the download url to which the result is generated"}},
};

}  // namespace

const command::CommandSpec kCreateShare{
    .word = "create-share",
    .description = "create authorization code for sharing",
    .usage = {"cloud_url [options...]"},
    .summary = "create authorization code for sharing",
    .syntax = {{"Syntax:",
                {"vlt://bucket[/prefix]"},
                {&kAccessCode, &kValidityPeriod, &kResultUrl, &command::shared::kConfig, &command::shared::kCredentials,
                 &command::shared::kPayer}}},
    .options = {On(kAccessCode, &CreateShareArgs::accessCode), On(kValidityPeriod, &CreateShareArgs::validityPeriod),
                On(kResultUrl, &CreateShareArgs::resultUrl), &command::shared::kConfig, &command::shared::kCredentials,
                &command::shared::kPayer},
    .words = UrlIn<&CreateShareArgs::url>(),
    .run = RunCreateShare,
};

}  // namespace orvex::storagetool::commands::share
