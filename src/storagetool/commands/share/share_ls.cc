#include "storagetool/commands/share/share_ls.h"

#include <fmt/format.h>

#include <atomic>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/listing_output.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/commands/share/share_command.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace command;
namespace {

constexpr const char* kSyntaxTail =
    " [-ac=xxx] [-prefix=xxx] [-s] [-d] [-format=default] [-marker=xxx] [-bf=xxx] [-limit=1] [-config=xxx]";

class ShareLsCommand : public ShareCommand {
 public:
  ShareLsCommand()
      : ShareCommand("share-ls", {"authorization_code [options...]"},
                     "list objects using authorization code and access code", false) {
    skipCheckAkSk = true;
    define = [this](FlagSet& flags) {
      init(flags);
      flags.Bool(&shortForm, "s", false, "");
      flags.Bool(&dir, "d", false, "");
      flags.String(&marker, "marker", "", "");
      flags.String(&bytesFormat, "bf", "", "");
      flags.String(&prefix, "prefix", "", "");
      flags.Int64(&limit, "limit", 1000, "");
      flags.String(&format, "format", "", "");
    };
    action = [this] { return Run(); };
    help = [this] { Help(); };
  }

 private:
  common::Result<> Run();
  common::Result<> Checked(const std::string& authorized);
  common::Result<> listObjects(const std::string& signedUrl);
  void Help() const;

  bool shortForm = false, dir = false;
  std::string marker, bytesFormat, prefix, format;
  int64_t limit = 1000;
};

common::Result<> ShareLsCommand::Run() {
  const std::vector<std::string> args = flagSet.Args();
  if (args.empty()) {
    showHelp();
    printLine("Error: Invalid args, please refer to help doc");
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  auto access = prepareAccessUrl(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
  if (!access) {
    printError(access.error());
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  if (!format.empty() && format != "default") {
    printLine(fmt::format("Error: Invalid format [{}], possible values are:[default]", format));
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  auto result = Checked(access->authorizedPrefix);
  if (result) result = listObjects(access->signedUrl);
  printAuthorizedPrefix(access->authorizedPrefix);
  return result;
}

common::Result<> ShareLsCommand::Checked(const std::string& authorized) {
  if (prefix.empty()) {
    prefix = authorized;
  } else if (!authorized.empty() && !prefix.starts_with(authorized)) {
    printLine(fmt::format("Error: Invalid prefix [{}], must start with [{}]", prefix, authorized));
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  if (!bytesFormat.empty() && bytesFormat != "human-readable" && bytesFormat != "raw") {
    printLine(fmt::format("Error: Invalid bf [{}], possible values are:[human-readable|raw]", bytesFormat));
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  return {};
}

common::Result<> ShareLsCommand::listObjects(const std::string& signedUrl) {
  const std::string common = constructListObjectsUrl(signedUrl, dir, prefix);
  std::atomic<int64_t> received{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&received] {
    const int64_t n = received.load();
    return fmt::format("Listing objects {}", n > 0 ? fmt::format("[{}]", n) : "");
  };
  hint.Start();

  ListingView view;
  int64_t remaining = limit;
  auto next = [&remaining] {
    PageRequest request;
    request.size = pageSize(remaining, request.last);
    return request;
  };
  auto onPage = [&](const vltclient::ListObjectsOutput& page, bool last) {
    if (view.bucket.empty()) view.bucket = page.Name;
    received += int64_t(page.Contents.size() + page.CommonPrefixes.size());
    view.folders.insert(view.folders.end(), page.CommonPrefixes.begin(), page.CommonPrefixes.end());
    for (const vltclient::Content& c : page.Contents) {
      if (c.Key.ends_with("/")) view.folders.push_back(c.Key);
    }
    for (const vltclient::Content& c : page.Contents) {
      if (!c.Key.ends_with("/")) view.objects.push_back(c);
    }
    if (page.IsTruncated && last) view.nextMarker = NextPageMarker(page);
    return true;
  };
  const std::optional<vltclient::Error> failure = listOverSignedUrl(common, signedUrl, marker, next, onPage);
  hint.End();
  if (failure) {
    printError(*failure);
    return assist::FailNamed(assist::kUncompeletedError);
  }
  view.shortForm = shortForm;
  view.dir = dir;
  view.format = format;
  view.prefix = prefix;
  view.bytesFormat = bytesFormat;
  printListObjectsResult(view);
  return {};
}

void ShareLsCommand::Help() const {
  const i18n::PrinterWrapper& p = helpPrinter();
  const auto globals = features::GetFeatureConstrains(getKey()).globals;
  printHelpBlock(p, "Summary:", p.Sprintf("list objects using authorization code and access code"));
  printHelpBlock(p, "Syntax 1:",
                 std::string("vltutil share-ls authorization_code") + kSyntaxTail + commandCommonSyntax(globals));
  printHelpBlock(p, "Syntax 2:", std::string("vltutil share-ls file://authorization_code_file_url") + kSyntaxTail +
                                     commandCommonSyntax(globals));
  p.Printf("Options:");
  printHelpEntry(p, "-ac=xxx", "the access code");
  printHelpEntry(p, "-prefix=xxx", "the prefix to list objects");
  printHelpEntry(p, "-s", "show results in brief mode");
  printHelpEntry(p, "-d", "list objects and sub-folders in the current folder");
  printHelpEntry(p, "-format=default",
                 "specifies that listing results are printed in the specified format, possible values are [default].");
  printHelpEntry(p, "-marker=xxx", "the marker to list objects");
  printHelpEntry(p, "-bf=xxx",
                 "the bytes format in results when listing objects, possible values are [human-readable|raw]");
  printHelpEntry(p, "-limit=1000", "show results by limited number");
  printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
  commandCommonHelp(p, globals);
}

}  // namespace

std::string constructListObjectsUrl(const std::string& signedUrl, bool dir, const std::string& prefix) {
  std::string out = common::Join(constructCommonUrl(signedUrl, ""), "");
  std::string requested = prefix;
  if (dir) {
    out += fmt::format("{}={}&", "delimiter", "/");
    if (!requested.empty() && !requested.ends_with("/")) requested += "/";
  }
  if (!requested.empty()) out += fmt::format("{}={}&", "prefix", QueryEscape(requested));
  return out;
}

int64_t pageSize(int64_t& remaining, bool& last) {
  last = false;
  if (remaining > 1000) {
    remaining -= 1000;
    return 1000;
  }
  if (remaining >= 1) {
    last = true;
    return remaining;
  }
  return 1000;
}

std::shared_ptr<Command> initShareLs() { return std::make_shared<ShareLsCommand>(); }

}  // namespace orvex::storagetool::commands::share
