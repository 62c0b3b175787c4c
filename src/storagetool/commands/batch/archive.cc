/*
 * Packs the configured log files into one zip and, for a cloud URL, uploads it and removes the
 * local copy. RunArchive decides from the typed word where the zip goes, and doArchive does the
 * work. It finds the log folders, closes the logs, has pack fill a temporary file, then renames
 * that over the target. The counters tie the steps together: pack returns the number of items it
 * met, and doArchive compares it with the successes. An upload starts only when the two agree.
 */
#include "storagetool/commands/batch/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/commands/batch/archive_pack.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/engine_inputs.h"
#include "storagetool/framework/object_transfers.h"
#include "storagetool/framework/transfer_plan.h"
#include "storagetool/framework/update_command.h"
#include "storagetool/concurrent/pool.h"
#include "storagetool/progress/bar.h"
#include "storagetool/progress/context.h"
#include "util/zip_writer.h"
#include "vltclient/log.h"

namespace fs = std::filesystem;

namespace orvex::storagetool::commands::batch {
using namespace framework;
namespace {

constexpr const char* kDefaultName = "vltutil_log";

// Uses lstat, so a symbolic link to a folder does not count as one.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void addRecord(std::vector<logRecord>& out, const std::string& type, const std::string& configured) {
  if (configured.empty()) return;
  const fs::path file(assist::NormalizeFilePath(configured));
  if (!IsFolder(file.parent_path().string())) return;
  out.push_back({type, file.parent_path().string(), file.filename().string()});
}

int64_t pack(const RunContext& ctx, const std::vector<logRecord>& records, util::ZipWriter& zip);
common::Result<> uploadZip(RunContext& ctx, const std::string& zipPath, BucketAndKey where);

std::string programFolder() {
  auto paths = getUpdateFilePath();
  // Falls back to the current folder when the program's own path cannot be found.
  return paths ? fs::path(paths->executable).parent_path().string() : std::string(".");
}

// The error's line, then the line that the archive is not whole.
common::Result<> notWhole(const common::CliErrorType* err, const std::string& target) {
  std::string lines = err ? ErrorFailure(common::ErrKind::Uncompleted, *err).Error() + "\n" : std::string();
  lines += fmt::format("Finished to archive log files to [{}], but archive some of log files failed", target);
  return assist::FailWith(common::ErrKind::Uncompleted, std::move(lines));
}

common::Result<> doArchive(RunContext& ctx, std::string target, const std::optional<BucketAndKey>& upload) {
  const auto failed = [](const common::CliErrorType& err) {
    return common::Fail(ErrorFailure(common::ErrKind::Executed, err));
  };
  target = assist::NormalizeFilePath(target);
  // The test is case-sensitive: logs becomes logs.zip, a.zip stays, and a.ZIP becomes a.ZIP.zip.
  if (!target.ends_with(".zip")) target += ".zip";
  // The folder keeps the tool's private mode (0750), which the run's file seam does not set.
  if (auto r = assist::MkdirAll(fs::path(target).parent_path().string(), 0750); !r) return failed(r.error());
  const std::vector<logRecord> records = getLogRecords(ctx.settings);
  // Returns before the logs are closed and before a temporary file exists, so there is nothing to
  // undo.
  if (records.empty()) return assist::FailWith(common::ErrKind::TaskNotFound, texts::Error(texts::kNoLogDirectory));
  // Closed before the walk, so that the files are not still being written through these logs while
  // the worker reads them.
  vltclient::CloseLog();
  closeLog();
  // Written beside the target and renamed over it only once whole, so a
  // full disk leaves an earlier zip as it was.
  std::string temp = target + ".XXXXXX";
  // mkstemp writes the chosen name into temp, which the later rename and unlink rely on. It
  // creates the file for the owner alone, and fchmod then adds read access for the group.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0 || ::fchmod(fd, 0640) != 0) {
    // Saved first, because close and unlink may overwrite errno.
    const int err = errno;
    if (fd >= 0) ::close(fd), ::unlink(temp.c_str());
    return failed(assist::SystemError("open", target, err));
  }
  ctx.printStart();
  auto zip = util::ZipWriter::Open(fd);
  if (!zip) {
    ::close(fd);
    ::unlink(temp.c_str());
    return failed(zip.error());
  }
  const int64_t items = pack(ctx, records, **zip);
  // Finishing the zip, fsync, close and rename must run in this order, so that the target name
  // only ever points to data already flushed. Each step keeps an earlier error instead of
  // replacing it, but the descriptor is closed in either case.
  auto closed = (*zip)->Close();
  if (closed && ::fsync(fd) != 0) closed = common::Fail(assist::SystemError("write", target, errno));
  if (::close(fd) != 0 && closed) closed = common::Fail(assist::SystemError("close", target, errno));
  if (closed && ::rename(temp.c_str(), target.c_str()) != 0) {
    closed = common::Fail(assist::SystemError("rename", target, errno));
  }
  if (!closed) {
    ::unlink(temp.c_str());
    // The rename did not happen, so a zip already at the target is untouched.
    return notWhole(&closed.error(), target);
  }
  // Checked after the rename: with 10 items and 9 successes the partial zip stays at the target,
  // but the command answers Uncompleted and nothing is uploaded.
  if (ctx.counters.SucceedCount.load() != items) return notWhole(nullptr, target);
  ctx.console.line(fmt::format("Succeed to archive log files to [{}]", target));
  if (upload) return uploadZip(ctx, target, *upload);
  return {};
}

// Walks every record on this task while one pool worker writes the zip;
// returns the item count once the worker is done.
int64_t pack(const RunContext& ctx, const std::vector<logRecord>& records, util::ZipWriter& zip) {
  progress::Context& counters = ctx.counters;
  // Starts from zero, since doArchive compares SucceedCount with the count returned here.
  counters.reset();
  // A single worker, because all entries go into one zip writer.
  auto pool = concurrent::NewRoutinePool(1, ctx.settings.jobsCacheCount);
  auto bar = progress::NewBar(ctx.settings.showProgressBar, counters);
  bar->SetTemplate("{{bar .}} {{percent . }} {{counter . }} {{crtime . }}");
  // A deque keeps earlier elements in place when it grows; a vector could move them while queued
  // tasks still point at them.
  bar->Start();
  // The worker's tasks refer to their walk until the pool is shut down.
  std::deque<ArchiveWalk> walks;
  int64_t items = 0;
  for (const logRecord& r : records) {
    ArchiveWalk& walk = walks.emplace_back(zip, *pool, *bar, counters, r.filePattern);
    doCompress(r.logDir, "", walk);
    // Complete once doCompress returns, as items grows only on the walking task; the worker
    // touches just the bar and the counters.
    items += walk.items;
  }
  // The total is known only after the walk, so it is set late, but before the wait for the bar to
  // finish.
  bar->SetTotalCount(items);
  counters.TotalCount = items;
  // Must come before the return, which destroys the walks the tasks refer to and lets doArchive
  // close the zip.
  pool->ShutDown();
  bar->WaitToFinished();
  return items;
}

common::Result<> uploadZip(RunContext& ctx, const std::string& zipPath, BucketAndKey where) {
  struct stat st {};
  if (::lstat(zipPath.c_str(), &st) != 0) {
    return common::Fail(ErrorFailure(common::ErrKind::FileNotFound, assist::SystemError("stat", zipPath, errno)));
  }
  // The upload counts on counters of its own, which start fresh.
  progress::Context counters;
  // The configured defaults: the upload takes no typed option.
  auto plan = planTransfer(TransferOptions{}, {}, ctx.settings);
  if (!plan) return common::Fail(plan.error());
  // An empty key becomes the zip's file name and logs/ becomes logs/vltutil_log.zip, while logs
  // without a slash is taken as the full object name.
  if (where.key.empty() || where.key.ends_with("/")) where.key += fs::path(zipPath).filename().string();
  printTransferBanner(ctx.console, *plan, {});
  const transfer::Engine engine(*ctx.client, counters, plan->engine, ToolSink(ctx.console));
  const transfer::LocalFile file{zipPath, st.st_size, st.st_mtime};
  const ObjectTransfers objects{.counters = counters,
                                .console = &ctx.console,
                                .clock = &ctx.clock,
                                .humanReadable = ctx.settings.humanReadableFormat};
  // A failed upload returns before the unlink, so the local zip is kept for another try.
  if (auto uploaded = SingleResult(objects.upload(engine, where.bucket, where.key, file, {}, Reporting::ConsoleOnly));
      !uploaded) {
    return uploaded;
  }
  ::unlink(zipPath.c_str());
  return {};
}

// The archive takes no option of its own: its words are the target, a cloud
// URL or a local file.
struct ArchiveArgs {
  LineWords target;
};

common::Result<> RunArchive(const ArchiveArgs& typed, RunContext& ctx) {
  const std::vector<std::string>& args = typed.target.typed;
  // A failure is not returned at once: it may just mean that no word was typed or that the word is
  // a local path. The checks below sort these cases out and use its error only for a word meant as
  // a URL.
  auto url = CheckedUrl(typed.target, ctx);
  // No word: the zip goes beside the program.
  if (args.empty()) return doArchive(ctx, programFolder() + "/" + kDefaultName, std::nullopt);
  if (url) {
    auto parts = splitCloudUrl(*url);
    if (!parts) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, parts.error()));
    return doArchive(ctx, programFolder() + "/" + kDefaultName, *parts);
  }
  // A word meant as a cloud URL never becomes a local file name.
  if (args[0].empty() || args[0].starts_with("vlt://")) {
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, url.error()));
  }
  // Options after a local path are checked too: a bad one writes nothing.
  if (auto rest = CheckedRest(typed.target, ctx); !rest) {
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, rest.error()));
  }
  // Only a local path gets here, as ArchiveTarget requires.
  return doArchive(ctx, ArchiveTarget(args[0]), std::nullopt);
}

}  // namespace

const CommandSpec kArchive{
    .word = "archive",
    .group = Group::Additional,
    .availability = Availability::AlwaysOn,
    .description = "archive log files to local file system or VLT",
    .usage = {"[archive_url]"},
    .summary = "archive log files to local file system or VLT",
    .syntax =
        {{"Syntax 1:", {"[file_url|folder_url]"}, {&shared::kConfig, &shared::kCredentials, &shared::kPayerShown}},
         {"Syntax 2:", {"vlt://bucket[/prefix]"}, {&shared::kConfig, &shared::kCredentials, &shared::kPayerShown}}},
    .options = {&shared::kConfig, &shared::kCredentials, &shared::kPayerShown},
    .runsWithoutUrl = true,
    .words = WordsIn<&ArchiveArgs::target>(1),
    .run = RunArchive,
};

// The third record is derived from the configured sdkLogPath, so it is absent when that is empty.
// The result may be empty, which doArchive answers with TaskNotFound.
std::vector<logRecord> getLogRecords(const RunSettings& settings) {
  std::vector<logRecord> out;
  const std::string& sdk = settings.sdkLogPath;
  addRecord(out, "sdkLogPath", sdk);
  addRecord(out, "utilLogPath", settings.utilLogPath);
  if (!sdk.empty()) addRecord(out, "sdkLogPathV3", SdkLogPath(assist::NormalizeFilePath(sdk)));
  return out;
}

std::string ArchiveTarget(const std::string& word) {
  struct stat st {};
  // Follows links, so a link to a folder counts as a folder here. An existing /tmp/out gives
  // /tmp/out/vltutil_log; a missing /tmp/new stays as typed, while a missing /tmp/new/ gives
  // /tmp/new/vltutil_log. The .zip ending is added later by doArchive.
  if (::stat(word.c_str(), &st) != 0) {
    return word.ends_with("/") || word.ends_with("\\") ? word + kDefaultName : word;
  }
  return S_ISDIR(st.st_mode) ? word + "/" + kDefaultName : word;
}

}  // namespace orvex::storagetool::commands::batch
