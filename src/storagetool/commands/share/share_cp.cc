#include "storagetool/commands/share/share_cp.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/times.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/commands/share/object_download.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/commands/share/share_command.h"
#include "storagetool/commands/share/share_options.h"
#include "storagetool/command/task_options.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"
#include "storagetool/command/i18n/error_texts.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace command;
namespace {

using command::OptionSpec;
using command::OptionType;

// One run of share-cp over its command and options (read once the words
// after the code are parsed).
struct ShareCpArgs {
  ShareArgs share;
  std::string key;  // -key: the object, or the prefix of a batch
};

struct ShareCp {
  ShareRun& run;
  const ShareCpArgs& own;
  std::string objectKey;
  DownloadOptions downloads;

  // What the listing handed to the pool: objects, their bytes, the bar's
  // units (an empty object or folder counts 1), and the listing's error.
  struct Listed {
    int64_t count = 0, bytes = 0, units = 0;
    std::optional<vltclient::Error> listError;
  };

  common::Result<> Run();
  common::Result<> Checked(const ShareRun::Access& access, const std::string& typed, const std::string& absolute);
  common::Result<> withoutRecursive(const RequestUrl& request, const std::string& typed, const std::string& absolute);
  common::Result<> downloadDir(const ShareRun::Access& access, const std::string& folder);
  Listed submitDownloadTasks(const RequestUrl& request, const RelativePrefix& prefixes, const std::string& folder,
                             const std::string& listing, concurrent::Pool& pool, progress::SingleBarChan& bar);
};

common::Result<> ShareCp::Run() {
  const std::vector<std::string>& args = run.args.codeAndPath.typed;
  if (args.size() < 2) {
    run.ctx.showHelp();
    printLine(command::texts::Error(command::texts::kInvalidArgs));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  const std::string absolute = assist::NormalizeFilePath(args[1]);
  auto access = run.prepareAccessUrl(args[0]);
  if (!access) {
    printError(access.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  auto result = Checked(*access, args[1], absolute);
  printAuthorizedPrefix(access->authorizedPrefix);
  return result;
}

common::Result<> ShareCp::Checked(const ShareRun::Access& access, const std::string& typed, const std::string& absolute) {
  objectKey = own.key;
  if (!objectKey.empty() || !run.args.batch.recursive) {
    if (!access.authorizedPrefix.empty() && !objectKey.starts_with(access.authorizedPrefix)) {
      printLine(fmt::format("Error: Invalid key [{}], must start with [{}]", objectKey, access.authorizedPrefix));
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
  } else {
    objectKey = access.authorizedPrefix;
  }
  if (auto planned = run.prepareOptions(); !planned) return planned;
  downloads = downloadOptionsOf(run);
  run.ctx.printStart();
  if (!run.args.batch.recursive) return withoutRecursive(RequestUrl{access.signedUrl, true}, typed, absolute);
  struct stat st {};
  if (lstat(absolute.c_str(), &st) != 0) {
    // A dry run writes nothing, not even the target folder.
    if (auto r = run.plan.dryRun ? common::Result<>{} : assist::MkdirAll(absolute, 0777); !r) {
      printError(r.error());
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
  } else if (!S_ISDIR(st.st_mode)) {
    printLine(fmt::format("Error: Cannot download to the folder [{}] due to a file with the same name exits", absolute));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (auto r = run.reports.ensureOutputDirectory(); !r) {
    printError(r.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (auto r = run.reports.startLogger(true); !r) {
    printError(r.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  run.printParams(true, true, false, true);
  auto result = downloadDir(access, absolute);
  return run.reports.endLogger(std::move(result));
}

common::Result<> ShareCp::withoutRecursive(const RequestUrl& request, const std::string& typed,
                                                  const std::string& absolute) {
  if (objectKey.empty()) {
    printLine("Error: No key specified for download, please specify the key parameter");
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (objectKey.ends_with("/") && !run.args.batch.force &&
      !confirm(fmt::format("Do you forget pass \"-r\" to recursively download? \nThis command will only download a "
                           "empty folder as [{}]. Please input (y/n) to confirm:",
                           absolute))) {
    return {};
  }
  auto local = singleTargetPath(typed, absolute, objectKey, nullptr);
  if (!local) {
    printError(local.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  return downloadSingle(run, downloads, request, objectKey, *local);
}

common::Result<> ShareCp::downloadDir(const ShareRun::Access& access, const std::string& folder) {
  const RequestUrl request{access.signedUrl, true};
  const RelativePrefix prefixes = getRelativePrefix(run.args.flat, objectKey);
  auto parts = vltclient::ParseUrl(access.signedUrl);
  const std::string listing =
      parts ? fmt::format("{}://{}{}", parts->scheme, parts->hostPort,
                          prefixes.listing.empty() ? "" : fmt::format("/?prefix={}", prefixes.listing))
            : std::string();
  doLog(Level::INFO, fmt::format("Download objects from cloud folder [{}] of [{}] to local folder [{}]", objectKey,
                                 parts ? parts->hostPort : "", folder));
  const auto start = command::recordStartWithTitles(run.reports, "object size");
  concurrent::RoutinePool pool(std::max(run.plan.jobs, 1), JobsCacheCount());
  auto bar = progress::NewBar(run.ctx.configIsTrue("showProgressBar"), run.ctx.counters);
  bar->SetBytes(true);
  bar->SetTemplate("{{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} "
                   "{{counter . \"stream\"}} {{crtime . \"stream\" }}");
  // Questions and the bar would share the console: without -f it waits.
  if (run.args.batch.force) bar->Start();
  const Listed listed = submitDownloadTasks(request, prefixes, folder, listing, pool, *bar);
  doLog(Level::INFO, fmt::format("Number of objects to download [{}], total size to download [{}(B)]", listed.count,
                                 listed.bytes));
  auto& c = run.ctx.counters;
  c.TotalCount = listed.count;
  c.TotalStream = listed.bytes;
  bar->SetTotalCount(listed.units);
  if (!run.args.batch.force) bar->Start();
  pool.ShutDown();
  bar->WaitToFinished();
  run.reports.recordEndWithMetricsV2(start, listed.count, c.SucceedStream.load(), c.TotalStream.load());
  if (listed.listError) {
    logError(*listed.listError, Level::ERROR, fmt::format("List objects through [{}] to download failed", listing));
    return assist::FailNamed(common::ErrKind::Uncompleted);
  }
  if (c.FailedCount >= 1) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

ShareCp::Listed ShareCp::submitDownloadTasks(const RequestUrl& request, const RelativePrefix& prefixes,
                                                           const std::string& folder, const std::string& listing,
                                                           concurrent::Pool& pool, progress::SingleBarChan& bar) {
  Listed out;
  auto pageStart = std::chrono::steady_clock::now();
  std::string marker;
  std::string common = common::Join(constructCommonUrl(request.url, ""), "");
  if (!prefixes.listing.empty()) common += fmt::format("{}={}&", "prefix", QueryEscape(prefixes.listing));
  auto onPage = [&](const vltclient::ListObjectsOutput& page, bool) {
    const auto cost =
        assist::MillisSince(pageStart);
    doLog(Level::INFO, fmt::format("List objects through [{}] to download successfully, cost [{}], request id [{}]",
                                   listing, cost, page.RequestId));
    for (const vltclient::Content& c : page.Contents) {
      if (run.reports.aborted()) return false;
      const bool isFolder = c.Key.ends_with("/");
      const int64_t seconds = vltclient::UnixSeconds(c.LastModified);
      if ((!isFolder || run.args.matchFolder) && run.plan.filter.ifNotMatchDownload(c.Key, seconds)) continue;
      // A blank folder segment would land where another key does; a local
      // folder would drop the bytes of a folder key that holds some.
      const bool holding = isFolder && c.Size > 0;
      std::optional<std::string> local = checkEmptyFolder(page.Name, c.Key, 1) || holding
                                             ? std::nullopt
                                             : localPathInside(folder, c.Key, prefixes.relative);
      if (!isFolder && local && !run.args.batch.force &&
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
      const std::string refusal =
          holding ? fmt::format("Cannot download the specified key [{}], a folder key that holds [{}] bytes", c.Key,
                                c.Size)
                  : fmt::format("Cannot download the specified key [{}]", c.Key);
      pool.ExecuteFunc([this, &bar, request, key = c.Key, local, meta, refusal] {
        if (!local) {
          run.reports.failedLogger->doRecord(fmt::format("{}, {} --> {}, n/a, n/a, n/a, error message [{}], n/a",
                                             normalizeBytes(meta.Size), constructGetObjectUrlWithOutSignature(request, key), "n/a",
                                             refusal));
          command::countResult(run.ctx.counters, command::failedWith(refusal), 0, 0);
          return;
        }
        const command::ObjectResult result = downloadObject(run.reports, downloads, request, key, *local, meta, DownloadMode::Batch, &bar);
        command::countResult(run.ctx.counters, result, meta.Size, key.ends_with("/") ? 0 : 1);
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
  out.listError = listOverSignedUrl(*run.ctx.client, common, request.url, "", next, onPage);
  if (run.reports.aborted()) {
    doLog(Level::ERROR,
          "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
  }
  return out;
}


common::Result<> RunShareCp(const ShareCpArgs& args, RunContext& ctx) {
  ShareRun run(ctx, "share-cp", args.share);
  ShareCp cp{run, args, "", {}};
  return cp.Run();
}

const OptionSpec kKey{
    .name = "key",
    .type = OptionType::Text,
    .syntax = " [-key=xxx]",
    .help = {{"-key=xxx", "the key to download, or the prefix to batch download"}},
};

// One object: -key is required, in the words of the line.
const std::vector<const command::OptionSpec*> kSingleOptions = {
    &kAccessCode, &kDryRun, &kTempFileDir, &kUpdate, &kVerifyLength, &kVerifyMd5, &kParallel, &kThreshold,
    &kPartSize, &kCheckpointDir, &kForceRecord, &kOutputDir, &command::shared::kConfig, &command::shared::kCredentials};
const std::vector<const command::OptionSpec*> kBatchOptions = {
    &kRecursive, &kKey, &kAccessCode, &kDryRun, &kTempFileDir, &kForce, &kUpdate, &kVerifyLength, &kVerifyMd5, &kFlat,
    &kJobs, &kParallel, &kThreshold, &kPartSize, &kInclude, &kExclude, &kTimeRange, &kMatchFolder, &kOutputDir,
    &kCheckpointDir, &command::shared::kConfig, &command::shared::kCredentials};

}  // namespace

const command::CommandSpec kShareCp{
    .word = "share-cp",
    .description = "download objects using authorization code and access code",
    .usage = {"authorization_code file_url [options...]"},
    .summary = "download objects using authorization code and access code",
    .syntax =
        {{"Syntax 1:", {"authorization_code", "file_url|folder_url", Req(kKey, "xxx")}, kSingleOptions},
         {"Syntax 2:", {"file://authorization_code_file_url", "file_url|folder_url", Req(kKey, "xxx")}, kSingleOptions},
         {"Syntax 3:", {"authorization_code", "folder_url"}, kBatchOptions},
         {"Syntax 4:", {"file://authorization_code_file_url", "folder_url"}, kBatchOptions}},
    .options = ShareOptionsOf(&ShareCpArgs::share, {On(kKey, &ShareCpArgs::key), &kAccessCode, &kDryRun, &kTempFileDir, &kRecursive, &kForce, &kForceRecord, &kUpdate,
                &kVerifyLength, &kVerifyMd5, &kFlat, &kCheckpointDir, &kJobs, &kParallel, &kPartSize, &kThreshold,
                &kInclude, &kExclude, &kTimeRange, &kMatchFolder, &kOutputDir, &command::shared::kConfig, &kGap,
                &command::shared::kCredentials}),
    .skipCheckAkSk = true,
    .words = WordsIn<&ShareCpArgs::share, &ShareArgs::codeAndPath>(2),
    .run = RunShareCp,
};

namespace {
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

}  // namespace orvex::storagetool::commands::share
