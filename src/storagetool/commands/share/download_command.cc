#include "storagetool/commands/share/download_command.h"

#include <fmt/format.h>
#include <sys/stat.h>


#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/uuid.h"
#include "storagetool/command/console.h"
#include "storagetool/commands/transfers/parallel_context_command.h"
#include "storagetool/commands/share/object_download.h"
#include "vltclient/encoding.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace command;
namespace {

constexpr const char* kSyntax =
    "vltutil download resource_url file_url|folder_url [-dryRun] [-tempFileDir=xxx] [-u] [-vlength] [-vmd5] "
    "[-p=1] [-threshold=52428800] [-ps=auto] [-cpd=xxx] [-fr] [-o=xxx] [-config=xxx]";

class DirectDownloadCommand : public command::transfers::ParallelContextCommand {
 public:
  DirectDownloadCommand()
      : ParallelContextCommand("download", {"resource_url file_url [options...]"},
                         "download an object directly using the specified resource url", false) {
    skipCheckAkSk = true;
    define = [this](FlagSet& flags) {
      init();
      flags.Bool(&dryRun, "dryRun", false, "");
      flags.Bool(&verifyLength, "vlength", false, "");
      flags.Bool(&verifyMd5, "vmd5", false, "");
      flags.Bool(&update, "u", false, "");
      flags.Bool(&forceRecord, "fr", false, "");
      flags.String(&outDir, "o", "", "");
      defineRangedOptions(flags, *this);
      flags.String(&tempFileDir, "tempFileDir", "", "");
    };
    action = [this] { return Run(); };
    help = [] { Help(); };
  }

 private:
  struct Target {
    std::string url, key, typed, absolute;
  };
  common::Result<Target> checkArgs();
  common::Result<> Run();
  static void Help();

};

common::Result<DirectDownloadCommand::Target> DirectDownloadCommand::checkArgs() {
  const std::vector<std::string> args = flagSet.Args();
  if (args.size() < 2) {
    showHelp();
    return common::Fail(common::CliErrorType{"Invalid args, please refer to help doc"});
  }
  Target t{args[0], "", args[1], ""};
  auto parts = vltclient::ParseUrl(t.url);
  if (!parts) return common::Fail(common::CliErrorType{fmt::format("Invalid resource url [{}]", t.url)});
  const std::string_view rest = std::string_view(t.url).substr(t.url.find("://") + 3);
  const size_t slash = rest.find('/');
  std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.starts_with("/")) path.remove_prefix(1);
  auto key = vltclient::UrlDecode(path);
  if (!key) return common::Fail(common::CliErrorType{fmt::format("Invalid resource url [{}]", t.url)});
  t.key = *key;
  t.absolute = assist::NormalizeFilePath(t.typed);
  if (auto r = DefaultCommand::checkArgs(std::vector<std::string>(args.begin() + 2, args.end())); !r) {
    return common::Fail(r.error());
  }
  return t;
}

common::Result<> DirectDownloadCommand::Run() {
  auto target = checkArgs();
  if (!target) {
    printError(target.error());
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  const std::string local = singleTargetPath(target->typed, target->absolute, target->key, [] {
    const std::string name = assist::NewUuid();
    printLine(fmt::format("The resolved file name is empty, will use the random file name [{}] instead", name));
    return name;
  });
  if (!prepareOptions()) return assist::FailNamed(assist::kInvalidArgsError);
  printStart();
  const DownloadOptions options = downloadOptionsOf(*this);
  const RequestUrl request{target->url, false};
  return downloadSingle(*this, options, request, target->key, local);
}

void DirectDownloadCommand::Help() {
  const i18n::PrinterWrapper& p = helpPrinter();
  printHelpBlock(p, "Summary:", p.Sprintf("download an object directly using the specified resource url"));
  printHelpBlock(p, "Syntax:", kSyntax);
  p.Printf("Options:");
  printHelpEntry(p, "-dryRun", "conduct a dry run");
  printHelpEntry(p, "-tempFileDir=xxx",
                 "the temp file dir, used to save temporary files during the objects are downloading");
  printHelpEntry(p, "-fr", "force to generate the record files");
  printHelpEntry(p, "-u", "download the changed sources only");
  printHelpEntry(p, "-vlength", "verify the size after the objects are downloaded");
  printHelpEntry(p, "-vmd5", "verify the MD5 value after the objects are downloaded");
  printHelpEntry(p, "-cpd=xxx",
                 "the directory where the part records reside, used to record the progress of download jobs");
  printRangedHelp(p);
  printHelpEntry(p, "-o=xxx", "the output dir, used to record the download results");
  printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
  printLine("");
}

}  // namespace

std::shared_ptr<Command> initDirectDownload() { return std::make_shared<DirectDownloadCommand>(); }

}  // namespace orvex::storagetool::commands::share
