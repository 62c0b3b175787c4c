/*
 * Creates an authorization code that lets others read a bucket or a prefix of it. Run() checks the
 * arguments, signs a GET URL whose policy is limited by an expiry time and the prefix, and
 * encrypts that URL with the access code. The result is wrapped in a console link, which
 * saveResult prints or writes to a file. Each step that fails prints its own message and returns
 * an error kind, so later steps can rely on valid input.
 */
#include "storagetool/command/share/create_share.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/share/share_code.h"
#include "storagetool/command/share/share_settings.h"
#include "storagetool/command/share/validity.h"
#include "storagetool/command/value_maps.h"
#include "util/files.h"

namespace orvex::storagetool::command::share {
namespace {

class ShareCrtCommand : public CloudUrlCommand {
 public:
  ShareCrtCommand()
      : CloudUrlCommand("create-share", {"cloud_url [options...]"}, "create authorization code for sharing", false) {
    define = [this](FlagSet& flags) {
      const auto globals = features::GetFeatureConstrains(getKey()).globals;
      flags.String(&accessCode, "ac", "", "");
      flags.String(&validityPeriod, "vp", "1d", "");
      flags.String(&downloadUrl, "dst", "", "");
      StringFlagSet(flags, globals, &payer, "payer", "", "");
    };
    action = [this] { return Run(); };
    help = [this] { Help(); };
  }

 private:
  common::Result<> Run();
  std::string getBucketVersion(const std::string& bucket);
  common::Result<> saveResult(const std::vector<std::string>& lines);
  void Help() const;

  std::string accessCode, validityPeriod, downloadUrl;
};

// Prints and fails in one expression, so Run() can leave with a single return. Executed below does
// the same for failures that occur after the arguments were accepted.
common::Result<> InvalidArgs(const common::CliErrorType& e) {
  printError(e);
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

common::Result<> Executed(std::string message) {
  printLine("Error: " + message);
  return assist::FailNamed(common::ErrKind::Executed);
}

// Folds every request failure into the text "unknown", and the cause of the error is dropped.
// Run() depends on that exact word.
std::string ShareCrtCommand::getBucketVersion(const std::string& bucket) {
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  auto out = vltClient()->GetBucketMetadata(input, payerOptions());
  return out ? out->Version : "unknown";
}

common::Result<> ShareCrtCommand::Run() {
  auto url = prepareCloudUrl();
  if (!url) return InvalidArgs(url.error());
  auto target = splitCloudUrl(*url);
  if (!target) return InvalidArgs(target.error());
  const std::string bucket = target->bucket, prefix = target->key;
  auto payerType = getRequestPayerType(payer);
  if (!payerType) return assist::FailNamed(common::ErrKind::InvalidArgs);
  // Stored back before getBucketVersion runs, because that request already sends payerOptions().
  payer = *payerType;
  // Asks only if -ac was not given. The length check that follows applies to typed and prompted
  // codes alike.
  if (accessCode.empty()) {
    auto typed = getUserInput("Please input your access code:");
    if (!typed) return InvalidArgs(typed.error());
    accessCode = *typed;
  }
  if (auto r = isValidAccessLength(accessCode); !r) return InvalidArgs(r.error());
  auto seconds = parseValidityPeriod(validityPeriod);
  if (!seconds) return InvalidArgs(seconds.error());
  // A V4 URL carries no policy: it would expire in 300 s and name no
  // prefix, and the receivers could not use it.
  if (getSignatureFromConfig() == "v4") {
    printLine("Error: Signature v4 cannot support to create authorization code for sharing");
    return assist::FailNamed(common::ErrKind::Unsupported);
  }
  // The first request to the service in this method. The access code, validity period and
  // signature type are checked earlier, so a mistake in them is reported without any network
  // traffic.
  const std::string version = getBucketVersion(bucket);
  // Must be tested ahead of the version comparison. That one compares text, and "unknown" sorts
  // after "3.0" because 'u' is greater than '3', so a failed lookup would otherwise pass as a
  // recent version.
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
  // Cut to whole seconds before the period is added: at 12:00:00.7 with 300 seconds the expiry is
  // 12:05:00. The same value goes into the policy and into the "Valid Until" text, so the two
  // cannot differ.
  const auto expiry = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()) +
                      std::chrono::seconds(*seconds);
  vltclient::CreateSignedUrlInput input;
  input.Method = "GET";
  input.Bucket = bucket;
  input.Key = prefix;
  input.Policy = sharePolicy(expiry, bucket, prefix);
  // The prefix is given as the key, in the policy and as a query parameter. Without a prefix the
  // share covers the bucket and the parameter is left out.
  if (!prefix.empty()) input.QueryParams["prefix"] = prefix;
  auto signedUrl = vltClient()->CreateSignedUrl(&input);
  if (!signedUrl) {
    printLine("Error: " + signedUrl.error().Message());
    return assist::FailNamed(common::ErrKind::Executed);
  }
  // Read once, so that the cipher, the error text and the parameter name in the link agree. A v1
  // code must travel as "token" and a v2 code as "v2token".
  const bool v1 = shareV1Enabled();
  auto code = v1 ? aesEncryptV1Token(signedUrl->SignedUrl, accessCode)
                 : aesEncryptV2Token(signedUrl->SignedUrl, accessCode);
  if (!code) return Executed(v1 ? "Try to encrypt access url failed, " + code.error().Error() : code.error().Error());
  const std::string printed = fmt::format("{}?{}={}", shareSettings().console, v1 ? "token" : "v2token", *code);
  return saveResult({"Authorization Code:", printed, "\nAccess Code:", accessCode, "\nValid Until:",
                     localExpiry(expiry)});
}

// Without -dst the text goes to the console. Otherwise an existing directory "out" gives
// out/result.txt, a missing "out/" is created and gets result.txt, and a missing "out/a.txt" has
// its folder created and is written under that name. An existing file is replaced.
common::Result<> ShareCrtCommand::saveResult(const std::vector<std::string>& lines) {
  const std::string text = common::Join(lines, "\n");
  if (downloadUrl.empty()) {
    printLine(text);
    return {};
  }
  std::string path = assist::NormalizeFilePath(downloadUrl);
  struct stat info {};
  std::string folder;
  if (lstat(path.c_str(), &info) != 0) {
    // Looks at the path as typed, since the trailing slash is the only sign that a path which does
    // not exist yet is meant as a folder.
    if (downloadUrl.ends_with("/")) {
      folder = path;
      path = assist::NormalizeFilePath(path + "/result.txt");
    } else {
      folder = std::filesystem::path(path).parent_path().string();
    }
    // The mode is the upper limit; the process's umask takes bits away from it.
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

// The feature globals are fetched again under the command's key, as in define, so the page lists
// the common and payer options according to the same settings that govern parsing.
void ShareCrtCommand::Help() const {
  const i18n::PrinterWrapper& p = helpPrinter();
  const auto globals = features::GetFeatureConstrains(getKey()).globals;
  printHelpBlock(p, "Summary:", p.Sprintf("create authorization code for sharing"));
  printHelpBlock(p, "Syntax:",
                 "vltutil create-share vlt://bucket[/prefix] [-ac=xxx] [-vp=xxx] [-dst=xxx] [-config=xxx]" +
                     commandCommonSyntax(globals) + commandRequestPayerSyntax(globals));
  p.Printf("Options:");
  printHelpEntry(p, "-ac=xxx", "the access code");
  printHelpEntry(p, "-vp=xxx", "the validity period of authorization code, the default value is 1 day");
  printHelpEntry(p, "-dst=xxx", "the download url to which the result is generated");
  printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
  commandCommonHelp(p, globals);
  commandRequestPayerHelp(p, globals);
}

}  // namespace

std::shared_ptr<Command> initShareCrt() { return std::make_shared<ShareCrtCommand>(); }

}  // namespace orvex::storagetool::command::share
