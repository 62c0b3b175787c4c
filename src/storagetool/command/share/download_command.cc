#include "storagetool/command/share/download_command.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <chrono>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/uuid.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/share/signed_download.h"
#include "storagetool/command/value_maps.h"
#include "vltclient/encoding.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::command::share {
namespace {

constexpr const char* kSyntax =
    "vltutil download resource_url file_url|folder_url [-dryRun] [-u] [-vlength] [-vmd5] "
    "[-config=xxx]";

class DirectDownloadCommand : public RecursiveCommand {
 public:
  DirectDownloadCommand()
      : RecursiveCommand("download", {"resource_url file_url [options...]"},
                         "download an object directly using the specified resource url", false) {
    skipCheckAkSk = true;
    define = [this](FlagSet& flags) {
      init();
      flags.Bool(&dryRun, "dryRun", false, "");
      flags.Bool(&verifyLength, "vlength", false, "");
      flags.Bool(&verifyMd5, "vmd5", false, "");
      flags.Bool(&update, "u", false, "");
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
  // 1 downloaded (or dry run done), 2 unchanged, 0 failed.
  int downloadFile(const RequestUrl& request, const std::string& key, const std::string& local);
  static void Help();

  bool dryRun = false, verifyLength = false, verifyMd5 = false, update = false;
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

bool unchanged(const MetaContext& meta, const std::string& local, const std::string& key) {
  struct stat st {};
  if (::stat(local.c_str(), &st) != 0) return false;
  if (key.ends_with("/")) return S_ISDIR(st.st_mode);
  if (S_ISDIR(st.st_mode) || st.st_size != meta.Size) return false;
  return std::chrono::system_clock::to_time_t(meta.LastModified) <= st.st_mtime;
}

int DirectDownloadCommand::downloadFile(const RequestUrl& request, const std::string& key, const std::string& local) {
  const std::string objectUrl = objectUrlForMessages(request, key);
  auto meta = getObjectMetadata(request, key);
  const std::string size = meta ? normalizeBytes(meta->Size) : "n/a";
  if (update && meta && unchanged(*meta, local, key)) {
    printLine(fmt::format("{}, {} --> {}, skip since the source is not changed", size, objectUrl, local));
    return 2;
  }
  if (dryRun && meta) {
    printLine(fmt::format("\nDownload dry run successfully, {}, {} --> {}", size, objectUrl, local));
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  auto cost = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  auto failed = [&](const std::string& message) {
    printLine(fmt::format("\nDownload {}failed, {} --> {}, cost [{}]", dryRun ? "dry run " : "", objectUrl, local,
                          cost()));
    printLine("Error: " + message);
    return 0;
  };
  if (!meta) return failed(meta.error().message);
  transfer::DownloadOutcome outcome{meta->RequestId, 200, ""};
  if (key.ends_with("/")) {
    struct stat st {};
    if (::stat(local.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      return failed(fmt::format("Cannot create the folder [{}] due to a same file exits", local));
    }
    if (auto r = assist::MkdirAll(local, 0777); !r) return failed(r.error().Error());
  } else {
    transfer::TransferSettings settings;
    settings.verifyMd5 = verifyMd5;
    settings.verifyLength = verifyLength;
    transfer::Engine engine(*vltClient(), settings);
    auto got = downloadOverUrl(engine, request, key, local, *meta);
    if (!got) return failed(got.error().message);
    outcome = *got;
  }
  printLine(fmt::format("\nDownload successfully, {}, {}, {} --> {}, cost [{}], status [{}], request id [{}]", size,
                        outcome.md5.empty() ? "n/a" : outcome.md5, objectUrl, local, cost(), outcome.status,
                        outcome.requestId));
  return 1;
}

common::Result<> DirectDownloadCommand::Run() {
  auto target = checkArgs();
  if (!target) {
    printError(target.error());
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  struct stat st {};
  const bool folder = lstat(target->absolute.c_str(), &st) != 0
                          ? target->typed.ends_with("/") || target->typed.ends_with("\\")
                          : S_ISDIR(st.st_mode);
  std::string local = target->absolute;
  if (folder) {
    const size_t slash = target->key.rfind('/');
    std::string name = slash == std::string::npos ? target->key : target->key.substr(slash + 1);
    if (target->key.empty()) {
      name = assist::NewUuid();
      printLine(fmt::format("The resolved file name is empty, will use the random file name [{}] instead", name));
    }
    local = assist::NormalizeFilePath(target->absolute + "/" + name);
  }
  printStart();
  const int result = downloadFile(RequestUrl{target->url, false}, target->key, local);
  return result == 0 ? assist::FailNamed(assist::kExecutedError) : common::Result<>{};
}

void DirectDownloadCommand::Help() {
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  const i18n::PrinterWrapper& p = i18n::GetCurrentPrinter() ? *i18n::GetCurrentPrinter() : english;
  printHelpBlock(p, "Summary:", p.Sprintf("download an object directly using the specified resource url"));
  printHelpBlock(p, "Syntax:", kSyntax);
  p.Printf("Options:");
  printHelpEntry(p, "-dryRun", "conduct a dry run");
  printHelpEntry(p, "-u", "download the changed sources only");
  printHelpEntry(p, "-vlength", "verify the size after the objects are downloaded");
  printHelpEntry(p, "-vmd5", "verify the MD5 value after the objects are downloaded");
  printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
  printLine("");
}

}  // namespace

std::shared_ptr<Command> initDirectDownload() { return std::make_shared<DirectDownloadCommand>(); }

}  // namespace orvex::storagetool::command::share
