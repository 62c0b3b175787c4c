/*
 * Downloads what an authorization code gives access to, over the signed URL that comes with it:
 * one object, or with -r every listed object that passes the filters. RunShareCp obtains the
 * access and hands over to downloadChecked, which checks the key, resolves the options and picks
 * withoutRecursive or downloadDir. In a batch, submitDownloadTasks turns listing pages into pool
 * tasks, with getRelativePrefix and localPathInside deciding where each key lands on disk. The
 * tasks share the run's counters, reports and progress bar, so downloadDir shuts the pool down
 * before it reads the outcome.
 */
#include "storagetool/commands/share/share_cp.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/commands/share/object_download.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/commands/share/share_command.h"
#include "storagetool/commands/share/share_options.h"
#include "storagetool/commands/share/share_settings.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace framework;
namespace {

using framework::OptionSpec;
using framework::OptionType;

// One run of share-cp over its command and options (read once the words
// after the code are parsed).
struct ShareCpArgs {
  ShareArgs share;
  std::string key;  // -key: the object, or the prefix of a batch
};

// One run of share-cp once its options are resolved.
struct ShareCpRun {
  // The members up to the downloads are references to objects in the frames of RunShareCp and
  // downloadChecked, and pool tasks in turn hold a reference to this struct. It must therefore not
  // outlive those frames, nor be gone while a task can still run.
  RunContext& ctx;
  const ShareCpArgs& args;
  RunReports& reports;
  const PreparedShare& prepared;
  const DownloadOptions& downloads;
  // The object, or the prefix of a batch.
  std::string objectKey;
};

// What the listing handed to the pool: objects, their bytes, the bar's
// units (an empty object or folder counts 1), and the listing's error.
struct Listed {
  int64_t count = 0, bytes = 0, units = 0;
  std::optional<vltclient::Error> listError;
};

common::Result<> withoutRecursive(const ShareCpRun& run, const RequestUrl& request, const std::string& typed,
                                  const std::string& absolute) {
  // Reached with an empty key only when the code carries no authorized prefix; otherwise
  // downloadChecked has already refused it, since an empty key does not start with a non-empty
  // prefix.
  if (run.objectKey.empty()) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kNoKeyForDownload));
  }
  if (run.objectKey.ends_with("/") && !run.args.share.batch.force &&
      !run.ctx.console.confirm(fmt::format(
          "Do you forget pass \"-r\" to recursively download? \nThis command will only download a "
          "empty folder as [{}]. Please input (y/n) to confirm:",
          absolute))) {
    // Declining the question is not an error: the command ends as a success with nothing
    // downloaded.
    return {};
  }
  auto local = singleTargetPath(typed, absolute, run.objectKey, nullptr);
  if (!local) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, local.error()));
  return downloadSingle(run.ctx, run.reports, run.args.share, run.prepared, run.downloads, request, run.objectKey,
                        *local);
}

// Walks the listing page by page and queues one pool task for each key that is kept. It returns
// when the listing ends, not when the downloads do, so the caller has to keep run and bar alive
// until the pool is shut down.
Listed submitDownloadTasks(const ShareCpRun& run, const RequestUrl& request, const RelativePrefix& prefixes,
                           const std::string& folder, const std::string& listing, concurrent::Pool& pool,
                           progress::SingleBarChan& bar) {
  Listed out;
  const Clock& clock = run.ctx.clock;
  auto pageStart = clock.steady();
  std::string marker;
  // Parameters are appended as "name=value&", so this base has to end where a parameter can start.
  // An empty listing prefix adds no parameter at all.
  std::string common = common::Join(constructCommonUrl(request.url, ""), "");
  if (!prefixes.listing.empty()) common += fmt::format("{}={}&", "prefix", QueryEscape(prefixes.listing));
  const ShareArgs& share = run.args.share;
  auto onPage = [&](const vltclient::ListObjectsOutput& page, bool) {
    // pageStart is set again at the end of each page, so the cost leaves out the time spent on
    // questions and on queuing the previous page's objects.
    const auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(clock.steady() - pageStart).count();
    doLog(Level::INFO, fmt::format("List objects through [{}] to download successfully, cost [{}], request id [{}]",
                                   listing, cost, page.RequestId));
    for (const vltclient::Content& c : page.Contents) {
      // Tasks already queued can abort the run while the listing goes on, so this is checked
      // before each key and nothing more is queued afterwards.
      if (run.reports.aborted()) return false;
      const bool isFolder = c.Key.ends_with("/");
      const int64_t seconds = vltclient::UnixSeconds(c.LastModified);
      // Folder keys skip the filter unless matchFolder is set, so an include pattern meant for
      // files does not drop them.
      if ((!isFolder || share.matchFolder) && run.prepared.filter.ifNotMatchDownload(c.Key, seconds)) continue;
      // A blank folder segment would land where another key does; a local
      // folder would drop the bytes of a folder key that holds some.
      const bool holding = isFolder && c.Size > 0;
      // The condition covers both checks, as || binds tighter than ?:. An empty local means
      // refused, be it for a blank folder segment, a folder key with bytes or a path outside the
      // folder. Such a key is still queued, so that it is counted and reported as failed rather
      // than silently passed over.
      std::optional<std::string> local =
          checkEmptyFolder(page.Name, c.Key, 1, run.ctx.settings.skipCheckEmptyFolder) || holding
              ? std::nullopt
              : localPathInside(folder, c.Key, prefixes.relative);
      // Folders and refused keys are never asked about. A declined object leaves before the totals
      // below, so it counts neither as failed nor as listed.
      if (!isFolder && local && !share.batch.force &&
          !run.ctx.console.confirm(fmt::format("Do you want download key [{}] to [{}] ? Please input (y/n) to confirm:",
                                               c.Key, *local))) {
        continue;
      }
      ++out.count;
      MetaContext meta;
      meta.Size = isFolder ? 0 : c.Size;
      out.bytes += meta.Size;
      // Objects of 0 and 5 bytes and one folder give 5 bytes but 1 + 5 + 1 = 7 units, so empty
      // entries still have a share in the bar.
      out.units += std::max<int64_t>(meta.Size, 1);
      meta.ETag = c.ETag;
      meta.LastModified = c.LastModified;
      const std::string refusal =
          holding ? fmt::format("Cannot download the specified key [{}], a folder key that holds [{}] bytes", c.Key,
                                c.Size)
                  : fmt::format("Cannot download the specified key [{}]", c.Key);
      // The page and its contents may be gone when the task runs, so key, path, meta and message
      // are captured as copies. Only run and bar are references, and both live in callers that
      // wait for the pool.
      pool.ExecuteFunc([&run, &bar, request, key = c.Key, local, meta, refusal] {
        // Refused before its download, or the download threw (out of memory, say).
        auto failed = [&](const std::string& message) {
          // A refused key has no local path and shows "n/a" as its target. The URL is built
          // without the signature, so the report does not hold a usable signed link.
          run.reports.failedLogger->doRecord(fmt::format(
              "{}, {} --> {}, n/a, n/a, n/a, error message [{}], n/a",
              assist::ShownBytes(meta.Size, run.downloads.humanReadable),
              constructGetObjectUrlWithOutSignature(request, key), local ? *local : "n/a", message));
          framework::countResult(run.ctx.counters, framework::failedWith(message), 0, 0);
        };
        if (!local) return failed(refusal);
        // An exception from the download ends in failed with its text, so it costs this one object
        // and the other tasks go on.
        concurrent::RunCatching(
            [&] {
              const framework::ObjectResult result =
                  downloadObject(run.reports, run.downloads, request, key, *local, meta, DownloadMode::Batch, &bar);
              framework::countResult(run.ctx.counters, result, meta.Size, key.ends_with("/") ? 0 : 1);
            },
            failed);
      });
    }
    // Logged before marker moves on, so it shows the marker that led to this last page; for a
    // listing of a single page it is empty.
    if (!page.IsTruncated) {
      doLog(Level::INFO, fmt::format("List objects through [{}] to download finished, marker [{}]", listing, marker));
    }
    marker = NextPageMarker(page);
    pageStart = clock.steady();
    return true;
  };
  // Asks for 1000 keys a page and never marks a page as the last, because a batch has no limit on
  // the number of objects.
  auto next = [] { return PageRequest{1000, false}; };
  out.listError = listOverSignedUrl(*run.ctx.client, common, request.url, "", next, onPage);
  if (run.reports.aborted()) {
    doLog(Level::ERROR,
          "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
  }
  return out;
}

// Runs the batch in a fixed order: open the record, list and queue, set the totals, drain the
// pool, close the record, then judge the outcome. The totals are known only once the listing is
// over, while downloads may already be under way.
common::Result<> downloadDir(const ShareCpRun& run, const Access& access, const std::string& folder) {
  const RequestUrl request{access.signedUrl, true};
  const RelativePrefix prefixes = getRelativePrefix(run.args.share.flat, run.objectKey);
  auto parts = vltclient::ParseUrl(access.signedUrl);
  const std::string listing =
      parts ? fmt::format("{}://{}{}", parts->scheme, parts->hostPort,
                          prefixes.listing.empty() ? "" : fmt::format("/?prefix={}", prefixes.listing))
            : std::string();
  doLog(Level::INFO, fmt::format("Download objects from cloud folder [{}] of [{}] to local folder [{}]",
                                 run.objectKey, parts ? parts->hostPort : "", folder));
  const auto start = framework::recordStartWithTitles(run.reports, "object size");
  const bool force = run.args.share.batch.force;
  // A job count of zero or below still gives one worker; without one the queued tasks would have
  // nobody to run them.
  concurrent::RoutinePool pool(std::max(run.prepared.jobs, 1), run.ctx.settings.jobsCacheCount);
  auto bar = progress::NewBar(run.ctx.settings.showProgressBar, run.ctx.counters);
  bar->SetBytes(true);
  bar->SetTemplate("{{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} "
                   "{{counter . \"stream\"}} {{crtime . \"stream\" }}");
  // Questions and the bar would share the console: without -f it waits.
  if (force) bar->Start();
  const Listed listed = submitDownloadTasks(run, request, prefixes, folder, listing, pool, *bar);
  doLog(Level::INFO, fmt::format("Number of objects to download [{}], total size to download [{}(B)]", listed.count,
                                 listed.bytes));
  auto& c = run.ctx.counters;
  c.TotalCount = listed.count;
  c.TotalStream = listed.bytes;
  // The bar gets units, not bytes: three empty objects make a total of 3 here, while their byte
  // total is 0.
  bar->SetTotalCount(listed.units);
  if (!force) bar->Start();
  // Tasks use run and bar by reference and update the counters, so the pool has to be drained
  // before the bar is waited for, the counters are read and this frame ends.
  pool.ShutDown();
  bar->WaitToFinished();
  // Comes before the error returns below, so the record is closed for failed runs too.
  run.reports.recordEndWithMetricsV2(start, listed.count, c.SucceedStream.load(), c.TotalStream.load());
  // A listing error takes precedence over failed objects, as the set of objects is then
  // incomplete. Those listed before the error have already been through the pool.
  if (listed.listError) {
    const auto logged = doLogError(*listed.listError, Level::ERROR,
                                          fmt::format("List objects through [{}] to download failed", listing));
    return assist::FailWith(common::ErrKind::Uncompleted, assist::TerminalLine(logged.text));
  }
  if (c.FailedCount >= 1) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

// The key or prefix checked against the authorized prefix, the options
// resolved, then one object or the batch under the prefix.
common::Result<> downloadChecked(RunContext& ctx, const ShareCpArgs& args, RunReports& reports, const Access& access,
                                 const std::string& typed, const std::string& absolute) {
  const ShareArgs& share = args.share;
  std::string objectKey = args.key;
  // With authorized prefix "docs/", the key "docs/a" passes and "img/a" is refused. Only -r
  // without a key falls back to the authorized prefix itself; a missing key without -r goes
  // through the check like any other.
  if (!objectKey.empty() || !share.batch.recursive) {
    if (!access.authorizedPrefix.empty() && !objectKey.starts_with(access.authorizedPrefix)) {
      return assist::FailWith(common::ErrKind::InvalidArgs,
                              texts::Error(texts::KeyOutsidePrefix(objectKey, access.authorizedPrefix)));
    }
  } else {
    objectKey = access.authorizedPrefix;
  }
  auto prepared = prepareShareOptions(share, ctx.settings);
  if (!prepared) return common::Fail(prepared.error());
  const DownloadOptions downloads = downloadOptionsOf(ctx, *prepared);
  const ShareCpRun run{ctx, args, reports, *prepared, downloads, objectKey};
  ctx.printStart();
  // The single download leaves here, so the folder creation and the report opening below belong to
  // the batch alone.
  if (!share.batch.recursive) return withoutRecursive(run, RequestUrl{access.signedUrl, true}, typed, absolute);
  auto invalid = [](const common::CliErrorType& e) {
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, e));
  };
  // lstat: a link where the folder should be is not followed.
  struct stat st {};
  // Any lstat failure leads to creating the folder, not just a missing path; if the cause is
  // something else, MkdirAll's error is what the user sees.
  if (lstat(absolute.c_str(), &st) != 0) {
    // A dry run writes nothing, not even the target folder.
    if (auto r = share.transfer.dryRun ? common::Result<>{} : assist::MkdirAll(absolute, 0777); !r) {
      return invalid(r.error());
    }
  } else if (!S_ISDIR(st.st_mode)) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::FileWhereFolder(absolute)));
  }
  // Opened only after the target has been accepted, so a run refused for its folder does not get
  // this far.
  if (auto r = reports.openReports(common::ErrKind::InvalidArgs, true); !r) return r;
  printShareBanner(ctx.console, *prepared, share, reports, {.outputDir = true, .verify = true, .tempFileDir = true});
  auto result = downloadDir(run, access, absolute);
  // The failure's lines come before the task id the reports print.
  if (!result) result = common::Fail(ReportNow(ctx.console, result.error()));
  return reports.endLogger(std::move(result));
}

// Expects the code as the first word and the local path as the second. A failure to obtain access
// returns at once, since no authorized prefix is known yet; from then on each outcome passes
// through the printing of that prefix.
common::Result<> RunShareCp(const ShareCpArgs& args, RunContext& ctx) {
  const std::vector<std::string>& words = args.share.codeAndPath.typed;
  if (words.size() < 2) {
    ctx.showHelp();
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kInvalidArgs));
  }
  const std::string absolute = assist::NormalizeFilePath(words[1]);
  auto access = accessOf(args.share, words[0], shareSettings(), ctx);
  if (!access) return common::Fail(access.error());
  RunReports reports(ctx, "share-cp", args.share.reports);
  auto result = downloadChecked(ctx, args, reports, *access, words[1], absolute);
  // The authorized prefix is told again after the run's own lines.
  if (!result) result = common::Fail(ReportNow(ctx.console, result.error()));
  printAuthorizedPrefix(ctx.console, access->authorizedPrefix);
  return result;
}

// The value reaches ShareCpArgs::key through On(kKey, ...) in the command's spec. The brackets
// mark it optional, which holds for the batch syntaxes; the single ones list it through Req
// instead.
const OptionSpec kKey{
    .name = "key",
    .type = OptionType::Text,
    .syntax = " [-key=xxx]",
    .help = {{"-key=xxx", "the key to download, or the prefix to batch download"}},
};

// One object: -key is required, in the words of the line.
const std::vector<const framework::OptionSpec*> kSingleOptions = {
    &kAccessCode, &kDryRun, &kTempFileDir, &kUpdate, &kVerifyLength, &kVerifyMd5, &kParallel, &kThreshold,
    &kPartSize, &kCheckpointDir, &kForceRecord, &kOutputDir, &framework::shared::kConfig, &framework::shared::kCredentials};
// Both lists feed only .syntax in the spec below. The .options entry is a list of its own, so an
// option added here is not thereby added there.
const std::vector<const framework::OptionSpec*> kBatchOptions = {
    &kRecursive, &kKey, &kAccessCode, &kDryRun, &kTempFileDir, &kForce, &kUpdate, &kVerifyLength, &kVerifyMd5, &kFlat,
    &kJobs, &kParallel, &kThreshold, &kPartSize, &kInclude, &kExclude, &kTimeRange, &kMatchFolder, &kOutputDir,
    &kCheckpointDir, &framework::shared::kConfig, &framework::shared::kCredentials};

}  // namespace

// kKey and the two option lists are used while this object is built. Objects of one source file
// are initialized from top to bottom, so those have to stay above it.
const framework::CommandSpec kShareCp{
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
                &kInclude, &kExclude, &kTimeRange, &kMatchFolder, &kOutputDir, &framework::shared::kConfig, &kGap,
                &framework::shared::kCredentials}),
    .skipCheckAkSk = true,
    .words = WordsIn<&ShareCpArgs::share, &ShareArgs::codeAndPath>(2),
    .run = RunShareCp,
};

RelativePrefix getRelativePrefix(bool flat, const std::string& prefix) {
  if (flat) {
    // The final "/" keeps siblings out of the listing: "a/b/c" would also match "a/b/cx", "a/b/c/"
    // does not. An empty prefix stays empty, as "/" would match only keys that begin with a slash.
    std::string both = prefix.empty() || prefix.ends_with("/") ? prefix : prefix + "/";
    return {both, both};
  }
  // For "a/b/c/" the view becomes "a/b/c" and its last slash is at index 3, so the relative prefix
  // is "a/b/" and the key "a/b/c/d.txt" lands at "c/d.txt". Without any slash, as in "top",
  // nothing is cut from the keys.
  std::string_view trimmed = prefix;
  if (trimmed.ends_with("/")) trimmed.remove_suffix(1);
  const size_t slash = trimmed.rfind('/');
  return {slash == std::string_view::npos ? "" : std::string(trimmed.substr(0, slash + 1)), prefix};
}

std::optional<std::string> localPathInside(const std::string& folder, const std::string& key,
                                           const std::string& relativePrefix) {
  std::string relative = key;
  if (!relativePrefix.empty() && key.starts_with(relativePrefix)) relative = key.substr(relativePrefix.size());
  // Checked on the raw segments, before the path is normalized: resolving "p/../x" could give a
  // path inside the folder that belongs to the key "x". Only a whole ".." segment counts, so
  // "ok..txt" passes.
  for (std::string_view segment : common::Split(relative, '/')) {
    if (segment == "..") return std::nullopt;
  }
  const std::string local = assist::NormalizeFilePath(folder + "/" + relative);
  const std::string base = assist::NormalizeFilePath(folder);
  // The separator is part of the comparison, so that for folder "/t" a path such as "/tx/a" does
  // not pass; a root folder already ends with it. The folder itself is accepted, which is what a
  // key equal to the relative prefix gives.
  if (local != base && !local.starts_with(base.ends_with("/") ? base : base + "/")) return std::nullopt;
  return local;
}

}  // namespace orvex::storagetool::commands::share
