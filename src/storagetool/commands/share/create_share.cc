#include "storagetool/commands/share/create_share.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/commands/share/share_code.h"
#include "storagetool/commands/share/share_options.h"
#include "storagetool/commands/share/share_settings.h"
#include "storagetool/commands/share/validity.h"
#include "util/files.h"

namespace orvex::storagetool::commands::share {

using namespace framework;
namespace {

std::unexpected<common::CliErrorType> InvalidArgs(const common::CliErrorType& e) {
  return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, e));
}

std::unexpected<common::CliErrorType> Executed(std::string_view message) {
  return assist::FailWith(common::ErrKind::Executed, texts::Error(message));
}

std::string getBucketVersion(const RunContext& ctx, const std::string& bucket) {
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  auto out = ctx.client->GetBucketMetadata(input, ctx.payerOptions());
  return out ? out->Version : "unknown";
}

// The result printed, or written to the file (or "result.txt" in the
// folder) that -dst names. lstat: a link named by -dst is written over,
// not followed into a folder; the file is written 0640, where the run's
// file system has no mode to give.
common::Result<> saveResult(Console& console, const std::string& downloadUrl, const std::vector<std::string>& lines) {
  const std::string text = common::Join(lines, "\n");
  if (downloadUrl.empty()) {
    console.line(text);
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
      return Executed(texts::CreateFolderFailed(folder, r.error().Error()));
    }
  } else if (S_ISDIR(info.st_mode)) {
    path = assist::NormalizeFilePath(path + "/result.txt");
  }
  if (auto r = util::WriteFileAtomic(path, text, 0640); !r) {
    return Executed(texts::WriteResultFailed(path, r.error().Error()));
  }
  console.line(fmt::format("The result is generated to [{}]", path));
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
  if (auto payer = RequestPayerOf(ctx.payer); !payer) return common::Fail(payer.error());
  std::string accessCode = args.accessCode;
  if (accessCode.empty()) {
    auto typed = ctx.console.ask("Please input your access code:");
    if (!typed) return InvalidArgs(typed.error());
    accessCode = *typed;
  }
  if (auto r = isValidAccessLength(accessCode); !r) return InvalidArgs(r.error());
  auto seconds = parseValidityPeriod(args.validityPeriod);
  if (!seconds) return InvalidArgs(seconds.error());
  auto unsupported = [](std::string_view text) {
    return assist::FailWith(common::ErrKind::Unsupported, texts::Error(text));
  };
  // A V4 URL carries no policy: it would expire in 300 s and name no
  // prefix, and the receivers could not use it.
  if (ctx.settings.signature == "v4") return unsupported(texts::kSignatureV4CannotShare);
  const std::string version = getBucketVersion(ctx, bucket);
  if (version == "unknown") return unsupported(texts::BucketVersionUnknown(bucket));
  if (version < "3.0") return unsupported(texts::BucketCannotShare(bucket));
  const auto expiry = std::chrono::time_point_cast<std::chrono::seconds>(ctx.clock.now()) +
                      std::chrono::seconds(*seconds);
  vltclient::CreateSignedUrlInput input;
  input.Method = "GET";
  input.Bucket = bucket;
  input.Key = prefix;
  input.Policy = sharePolicy(expiry, bucket, prefix);
  if (!prefix.empty()) input.QueryParams["prefix"] = prefix;
  auto signedUrl = ctx.client->CreateSignedUrl(&input);
  if (!signedUrl) return Executed(assist::TerminalText(signedUrl.error().Message()));
  const ShareSettings& settings = shareSettings();
  const bool v1 = shareV1Enabled();
  auto code = v1 ? aesEncryptV1Token(signedUrl->SignedUrl, accessCode, settings)
                 : aesEncryptV2Token(signedUrl->SignedUrl, accessCode);
  if (!code) return Executed(v1 ? texts::EncryptFailed(code.error().Error()) : code.error().Error());
  const std::string printed = fmt::format("{}?{}={}", settings.console, v1 ? "token" : "v2token", *code);
  return saveResult(ctx.console, args.resultUrl, {"Authorization Code:", printed, "\nAccess Code:", accessCode,
                                                  "\nValid Until:", localExpiry(expiry)});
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

const framework::CommandSpec kCreateShare{
    .word = "create-share",
    .description = "create authorization code for sharing",
    .usage = {"cloud_url [options...]"},
    .summary = "create authorization code for sharing",
    .syntax = {{"Syntax:",
                {"vlt://bucket[/prefix]"},
                {&kAccessCode, &kValidityPeriod, &kResultUrl, &framework::shared::kConfig, &framework::shared::kCredentials,
                 &framework::shared::kPayer}}},
    .options = {On(kAccessCode, &CreateShareArgs::accessCode), On(kValidityPeriod, &CreateShareArgs::validityPeriod),
                On(kResultUrl, &CreateShareArgs::resultUrl), &framework::shared::kConfig, &framework::shared::kCredentials,
                &framework::shared::kPayer},
    .words = UrlIn<&CreateShareArgs::url>(),
    .run = RunCreateShare,
};

}  // namespace orvex::storagetool::commands::share
