#include "storagetool/commands/share/share_cp.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/commands/share/object_download.h"
#include "storagetool/commands/share/share_command.h"
#include "storagetool/command/task_options.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace command;
namespace {

constexpr const char* kSingleTail =
    " file_url|folder_url -key=xxx [-ac=xxx] [-dryRun] [-tempFileDir=xxx] [-u] [-vlength] [-vmd5] [-p=1] "
    "[-threshold=52428800] [-ps=auto] [-cpd=xxx] [-fr] [-o=xxx] [-config=xxx]";
constexpr const char* kBatchTail =
    " folder_url -r [-key=xxx] [-ac=xxx] [-dryRun] [-tempFileDir=xxx] [-f] [-u] [-vlength] [-vmd5] [-flat] [-j=1] "
    "[-p=1] [-threshold=52428800] [-ps=auto] [-include=*.xxx] [-exclude=*.xxx] [-timeRange=time1-time2] [-mf] "
    "[-o=xxx] [-cpd=xxx] [-config=xxx]";

class ShareCpCommand : public ShareCommand {
 public:
  ShareCpCommand()
      : ShareCommand("share-cp", {"authorization_code file_url [options...]"},
                     "download objects using authorization code and access code", false) {
    skipCheckAkSk = true;
    define = [this](FlagSet& flags) {
      init(flags);
      includes.clear();
      excludes.clear();
      flags.String(&objectKey, "key", "", "");
      flags.Bool(&dryRun, "dryRun", false, "");
      flags.Bool(&verifyLength, "vlength", false, "");
      flags.Bool(&verifyMd5, "vmd5", false, "");
      flags.Bool(&update, "u", false, "");
      flags.Bool(&forceRecord, "fr", false, "");
      flags.String(&tempFileDir, "tempFileDir", "", "");
      flags.Bool(&matchFolder, "mf", false, "");
      flags.Int(&jobs, "j", 0, "");
      defineRangedOptions(flags, *this);
      flags.String(&outDir, "o", "", "");
      flags.Strings(&includes, "include", "");
      flags.Strings(&excludes, "exclude", "");
      flags.String(&timeRange, "timeRange", "", "");
      flags.Bool(&recursive, "r", false, "");
      flags.Bool(&force, "f", false, "");
      flags.Bool(&flat, "flat", false, "");
    };
    action = [this] { return Run(); };
    help = [this] { Help(); };
  }

 private:
  common::Result<> Run();
  common::Result<> Checked(const Access& access, const std::string& typed, const std::string& absolute);
  common::Result<> withoutRecursive(const RequestUrl& request, const std::string& typed, const std::string& absolute);
  common::Result<> downloadDir(const Access& access, const std::string& folder);
  // What the listing handed to the pool: objects, their bytes, the bar's
  // units (an empty object or folder counts 1), and the listing's error.
  struct Listed {
    int64_t count = 0, bytes = 0, units = 0;
    std::optional<vltclient::Error> listError;
  };
  Listed submitDownloadTasks(const RequestUrl& request, const RelativePrefix& prefixes, const std::string& folder,
                             const std::string& listing, concurrent::Pool& pool, progress::SingleBarChan& bar);
  void Help() const;

  std::string objectKey;
  bool flat = false;
  DownloadOptions options;
};

common::Result<> ShareCpCommand::Run() {
  const std::vector<std::string> args = flagSet.Args();
  if (args.size() < 2) {
    showHelp();
    printLine("Error: Invalid args, please refer to help doc");
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  const std::string absolute = assist::NormalizeFilePath(args[1]);
  auto access = prepareAccessUrl(args[0], std::vector<std::string>(args.begin() + 2, args.end()));
  if (!access) {
    printError(access.error());
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  auto result = Checked(*access, args[1], absolute);
  printAuthorizedPrefix(access->authorizedPrefix);
  return result;
}

common::Result<> ShareCpCommand::Checked(const Access& access, const std::string& typed, const std::string& absolute) {
  if (!objectKey.empty() || !recursive) {
    if (!access.authorizedPrefix.empty() && !objectKey.starts_with(access.authorizedPrefix)) {
      printLine(fmt::format("Error: Invalid key [{}], must start with [{}]", objectKey, access.authorizedPrefix));
      return assist::FailNamed(assist::kInvalidArgsError);
    }
  } else {
    objectKey = access.authorizedPrefix;
  }
  if (!prepareOptions()) return assist::FailNamed(assist::kInvalidArgsError);
  options = downloadOptionsOf(*this);
  printStart();
  if (!recursive) return withoutRecursive(RequestUrl{access.signedUrl, true}, typed, absolute);
  struct stat st {};
  if (lstat(absolute.c_str(), &st) != 0) {
    // A dry run writes nothing, not even the target folder.
    if (auto r = dryRun ? common::Result<>{} : assist::MkdirAll(absolute, 0777); !r) {
      printError(r.error());
      return assist::FailNamed(assist::kInvalidArgsError);
    }
  } else if (!S_ISDIR(st.st_mode)) {
    printLine(fmt::format("Error: Cannot download to the folder [{}] due to a file with the same name exits", absolute));
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  if (auto r = ensureOutputDirectory(); !r) {
    printError(r.error());
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  if (auto r = startLogger(true); !r) {
    printError(r.error());
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  printParams(true, true, false, true);
  auto result = downloadDir(access, absolute);
  return endLogger(std::move(result));
}

common::Result<> ShareCpCommand::withoutRecursive(const RequestUrl& request, const std::string& typed,
                                                  const std::string& absolute) {
  if (objectKey.empty()) {
    printLine("Error: No key specified for download, please specify the key parameter");
    return assist::FailNamed(assist::kInvalidArgsError);
  }
  if (objectKey.ends_with("/") && !force &&
      !confirm(fmt::format("Do you forget pass \"-r\" to recursively download? \nThis command will only download a "
                           "empty folder as [{}]. Please input (y/n) to confirm:",
                           absolute))) {
    return {};
  }
  const std::string local = singleTargetPath(typed, absolute, objectKey, nullptr);
  return downloadSingle(*this, options, request, objectKey, local);
}

common::Result<> ShareCpCommand::downloadDir(const Access& access, const std::string& folder) {
  const RequestUrl request{access.signedUrl, true};
  const RelativePrefix prefixes = getRelativePrefix(flat, objectKey);
  auto parts = vltclient::ParseUrl(access.signedUrl);
  const std::string listing =
      parts ? fmt::format("{}://{}{}", parts->scheme, parts->hostPort,
                          prefixes.listing.empty() ? "" : fmt::format("/?prefix={}", prefixes.listing))
            : std::string();
  doLog(Level::INFO, fmt::format("Download objects from cloud folder [{}] of [{}] to local folder [{}]", objectKey,
                                 parts ? parts->hostPort : "", folder));
  const auto start = recordStartFuncForDownload();
  concurrent::RoutinePool pool(std::max(jobs, 1), JobsCacheCount());
  auto bar = progress::NewBar(ConfigIsTrue("showProgressBar"));
  bar->SetBytes(true);
  bar->SetTemplate("{{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} "
                   "{{counter . \"stream\"}} {{crtime . \"stream\" }}");
  // Questions and the bar would share the console: without -f it waits.
  if (force) bar->Start();
  const Listed listed = submitDownloadTasks(request, prefixes, folder, listing, pool, *bar);
  doLog(Level::INFO, fmt::format("Number of objects to download [{}], total size to download [{}(B)]", listed.count,
                                 listed.bytes));
  auto& c = progress::Counters();
  c.TotalCount = listed.count;
  c.TotalStream = listed.bytes;
  bar->SetTotalCount(listed.units);
  if (!force) bar->Start();
  pool.ShutDown();
  bar->WaitToFinished();
  recordEndWithMetricsV2(start, listed.count, c.SucceedStream.load(), c.TotalStream.load());
  if (listed.listError) {
    logError(*listed.listError, Level::ERROR, fmt::format("List objects through [{}] to download failed", listing));
    return assist::FailNamed(assist::kUncompeletedError);
  }
  if (c.FailedCount >= 1) return assist::FailNamed(assist::kUncompeletedError);
  return {};
}

ShareCpCommand::Listed ShareCpCommand::submitDownloadTasks(const RequestUrl& request, const RelativePrefix& prefixes,
                                                           const std::string& folder, const std::string& listing,
                                                           concurrent::Pool& pool, progress::SingleBarChan& bar) {
  Listed out;
  auto pageStart = std::chrono::steady_clock::now();
  std::string marker;
  std::string common = common::Join(constructCommonUrl(request.url, ""), "");
  if (!prefixes.listing.empty()) common += fmt::format("{}={}&", "prefix", QueryEscape(prefixes.listing));
  auto onPage = [&](const vltclient::ListObjectsOutput& page, bool) {
    const auto cost =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pageStart).count();
    doLog(Level::INFO, fmt::format("List objects through [{}] to download successfully, cost [{}], request id [{}]",
                                   listing, cost, page.RequestId));
    for (const vltclient::Content& c : page.Contents) {
      if (aborted()) return false;
      const bool isFolder = c.Key.ends_with("/");
      const int64_t seconds = vltclient::UnixSeconds(c.LastModified);
      if ((!isFolder || matchFolder) && ifNotMatchDownload(c.Key, seconds)) continue;
      // A blank folder segment would land where another key does.
      std::optional<std::string> local = checkEmptyFolder(page.Name, c.Key, 1)
                                             ? std::nullopt
                                             : localPathInside(folder, c.Key, prefixes.relative);
      if (!isFolder && local && !force &&
          !confirm(fmt::format("Do you want download key [{}] to [{}] ? Please input (y/n) to confirm:", c.Key,
                               *local))) {
        continue;
      }
      ++out.count;
      MetaContext meta;
      meta.Size = isFolder ? 0 : c.Size;
      out.bytes += meta.Size;
      out.units += std::max<int64_t>(meta.Size, 1);
      meta.ETag = c.ETag;
      meta.LastModified = c.LastModified;
      pool.ExecuteFunc([this, &bar, request, key = c.Key, local, meta] {
        if (!local) {
          failedLogger->doRecord(fmt::format("{}, {} --> {}, n/a, n/a, n/a, error message [{}], n/a",
                                             normalizeBytes(meta.Size), constructGetObjectUrlWithOutSignature(request, key), "n/a",
                                             fmt::format("Cannot download the specified key [{}]", key)));
          handleExecResultTransAction(0, 0, 0);
          return;
        }
        const int result = downloadObject(*this, options, request, key, *local, meta, DownloadMode::Batch, &bar);
        handleExecResultTransAction(result, meta.Size, key.ends_with("/") ? 0 : 1);
      });
    }
    if (!page.IsTruncated) {
      doLog(Level::INFO, fmt::format("List objects through [{}] to download finished, marker [{}]", listing, marker));
    }
    marker = NextPageMarker(page);
    pageStart = std::chrono::steady_clock::now();
    return true;
  };
  auto next = [] { return PageRequest{1000, false}; };
  out.listError = listOverSignedUrl(common, request.url, "", next, onPage);
  if (aborted()) {
    doLog(Level::ERROR,
          "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
  }
  return out;
}

void ShareCpCommand::Help() const {
  const i18n::PrinterWrapper& p = helpPrinter();
  const auto globals = features::GetFeatureConstrains(getKey()).globals;
  const std::string tail = commandCommonSyntax(globals);
  printHelpBlock(p, "Summary:", p.Sprintf("download objects using authorization code and access code"));
  printHelpBlock(p, "Syntax 1:", std::string("vltutil share-cp authorization_code") + kSingleTail + tail);
  printHelpBlock(p, "Syntax 2:", std::string("vltutil share-cp file://authorization_code_file_url") + kSingleTail + tail);
  printHelpBlock(p, "Syntax 3:", std::string("vltutil share-cp authorization_code") + kBatchTail + tail);
  printHelpBlock(p, "Syntax 4:", std::string("vltutil share-cp file://authorization_code_file_url") + kBatchTail + tail);
  p.Printf("Options:");
  printHelpEntry(p, "-key=xxx", "the key to download, or the prefix to batch download");
  printHelpEntry(p, "-ac=xxx", "the access code");
  printHelpEntry(p, "-dryRun", "conduct a dry run");
  printHelpEntry(p, "-tempFileDir=xxx",
                 "the temp file dir, used to save temporary files during the objects are downloading");
  printHelpEntry(p, "-r", "batch downloads objects by prefix");
  printHelpEntry(p, "-f", "force mode, the progress will not be suspended while objects are to be downloaded");
  printHelpEntry(p, "-fr", "force to generate the record files");
  printHelpEntry(p, "-u", "download the changed sources only");
  printHelpEntry(p, "-vlength", "verify the size after the objects are downloaded");
  printHelpEntry(p, "-vmd5", "verify the MD5 value after the objects are downloaded");
  printHelpEntry(p, "-flat", "download the sources without the relative parent prefix");
  printHelpEntry(p, "-cpd=xxx",
                 "the directory where the part records reside, used to record the progress of download jobs");
  printHelpEntry(p, "-j=1",
                 "the maximum number of concurrent download jobs, the default value can be set in the config file");
  printRangedHelp(p);
  printHelpEntry(p, "-include=*.xxx", "the objects whose names match this pattern will be included");
  printHelpEntry(p, "-exclude=*.xxx", "the objects whose names match this pattern will be excluded");
  printHelpEntry(p, "-timeRange=time1-time2",
                 "the time range, between which the objects will be uploaded, downloaded or copied");
  printHelpEntry(p, "-mf",
                 "the including pattern, the excluding pattern and the time range pattern will task effect on folders");
  printHelpEntry(p, "-o=xxx", "the output dir, used to record the download results");
  printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
  printLine("");
  commandCommonHelp(p, globals);
}

}  // namespace

RelativePrefix getRelativePrefix(bool flat, const std::string& prefix) {
  if (flat) {
    std::string both = prefix.empty() || prefix.ends_with("/") ? prefix : prefix + "/";
    return {both, both};
  }
  std::string_view trimmed = prefix;
  if (trimmed.ends_with("/")) trimmed.remove_suffix(1);
  const size_t slash = trimmed.rfind('/');
  return {slash == std::string_view::npos ? "" : std::string(trimmed.substr(0, slash + 1)), prefix};
}

std::optional<std::string> localPathInside(const std::string& folder, const std::string& key,
                                           const std::string& relativePrefix) {
  std::string relative = key;
  if (!relativePrefix.empty() && key.starts_with(relativePrefix)) relative = key.substr(relativePrefix.size());
  for (std::string_view segment : common::Split(relative, '/')) {
    if (segment == "..") return std::nullopt;
  }
  const std::string local = assist::NormalizeFilePath(folder + "/" + relative);
  const std::string base = assist::NormalizeFilePath(folder);
  if (local != base && !local.starts_with(base.ends_with("/") ? base : base + "/")) return std::nullopt;
  return local;
}

std::shared_ptr<Command> initShareCp() { return std::make_shared<ShareCpCommand>(); }

}  // namespace orvex::storagetool::commands::share
