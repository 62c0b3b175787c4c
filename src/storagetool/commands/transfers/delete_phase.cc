#include "storagetool/commands/transfers/delete_phase.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/transfers/batch_delete.h"
#include "storagetool/commands/transfers/delete_plan.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

void checkBucketVersioningForDelete(const DeleteContext& ctx, const std::string& bucket) {
  auto out = ctx.client->GetBucketVersioning(bucket, {});
  if (!out) {
    doLog(Level::WARN, fmt::format("Failed to check bucket versioning for [{}]: {}", bucket, out.error().Message()));
    return;
  }
  if (out->Status != "Enabled") {
    ctx.console->line(fmt::format("WARNING: Bucket [{}] does not have versioning enabled. 建议开启版本控制以防止数据误删除", bucket));
  }
}

void warnCount(Console& console, const char* what, int64_t count) {
  console.line(fmt::format("Warning: {} count {} exceeds max sync numbers {}, proceeding with delete phase", what,
                           count, maxSyncNumbers));
}

// The output folder's refusal as InvalidArgsError, printed once: a reason
// that already carries its "Error: " line keeps it as it is.
}  // namespace

common::Result<std::set<std::string>> preFlightCountCheck(const DeleteContext& ctx, const std::string& source,
                                                          const std::string& bucket, const std::string& prefix) {
  auto count = countLocalFiles(source);
  if (!count) return refuseDelete(texts::DeleteCountFailed(count.error().Error()));
  if (*count == 0) return refuseDelete(texts::kDeleteSourceEmpty);
  if (*count > maxSyncNumbers) {
    return refuseDelete(texts::DeleteOverMaxSyncNumbers(maxSyncNumbers, *count));
  }
  ctx.console->line(fmt::format("[Pre-flight] Local file count: {}", *count));
  auto listed = vltListAllKeys(*ctx.client, bucket, prefix, {ctx.encodingType, ctx.posix, ctx.payer});
  if (!listed) return refuseDelete(texts::DeleteScanFailed(listed.error().Message()));
  ctx.console->line(fmt::format("[Pre-flight] VLT object count: {}", listed->keys.size()));
  return std::move(listed->keys);
}

common::Result<> executeDeleteAfterUpload(const DeleteContext& ctx, const std::string& bucket,
                                          const std::string& prefix, std::set<std::string> localKeys,
                                          const std::optional<std::set<std::string>>& remoteKeys) {
  // Folders walked locally are in the set too, so their folder objects
  // stay; the fence counts files only, or a tree of empty folders would
  // let everything under the prefix go.
  const int64_t files = countFileKeys(localKeys);
  if (files == 0) return refuseDelete(texts::kDeleteNothingUploaded);
  collectLocalDirKeys(localKeys);
  const int64_t size = static_cast<int64_t>(localKeys.size());
  if (size > maxSyncNumbers) {
    warnCount(*ctx.console, "local key", size);
    doLog(Level::WARN,
          fmt::format("Post-upload local key count {} exceeds maxSyncNumbers {}", size, maxSyncNumbers));
  }
  ctx.console->line(fmt::format("[Pre-scan] Local file count: {}", size));
  std::set<std::string> remote;
  if (remoteKeys) {
    remote = *remoteKeys;
  } else {
    ctx.console->line(fmt::format("[Pre-scan] Scanning {} objects under vlt://{}/{} ...", ctx.posix ? "POSIX" : "VLT",
                                  bucket, prefix));
    auto listed = vltListAllKeys(*ctx.client, bucket, prefix, {ctx.encodingType, ctx.posix, ctx.payer});
    if (!listed) return common::Fail(ServiceFailure(common::ErrKind::Executed, listed.error()));
    remote = std::move(listed->keys);
  }
  const std::vector<std::string> keys = staleKeys(remote, localKeys);
  const int64_t scanned = static_cast<int64_t>(remote.size());
  if (scanned > maxSyncNumbers) {
    warnCount(*ctx.console, "VLT object", scanned);
    doLog(Level::WARN, fmt::format("Post-upload VLT object count {} exceeds maxSyncNumbers {}", scanned, maxSyncNumbers));
  }
  ctx.console->line(fmt::format("[Pre-scan] VLT objects scanned: {}, objects to delete: {}", scanned, keys.size()));
  return performDeletePhase(ctx, bucket, prefix, keys);
}

common::Result<> checkDiskSpace(const DeleteContext& ctx, const std::string& folder, int64_t needed) {
  auto query = ctx.availableDiskSpace ? ctx.availableDiskSpace : assist::GetAvailableDiskSpace;
  auto free = query(folder.empty() ? "." : folder);
  if (!free) {
    doLog(Level::WARN, fmt::format("Failed to check disk space for [{}]: {}", folder, free.error().Error()));
    return {};
  }
  if (*free < needed) {
    return refuseDelete(texts::DeleteDiskSpace(needed / 1048576, *free / 1048576));
  }
  return {};
}

common::Result<> performDeletePhase(const DeleteContext& ctx, const std::string& bucket, const std::string& prefix,
                                    const std::vector<std::string>& keys) {
  Console& console = *ctx.console;
  if (keys.empty()) {
    console.line("No files need to be deleted");
    return {};
  }
  auto folder = ctx.readyOutputDirectory(ctx.outDir);
  if (!folder) return common::Fail(ErrorFailureOnce(common::ErrKind::InvalidArgs, folder.error()));
  if (!ctx.posix) {
    if (auto ok = checkDiskSpace(ctx, *folder, static_cast<int64_t>(keys.size()) * 300); !ok) return ok;
  }
  auto list = DeleteListFile::Create(*folder, ctx.commandName, ctx.taskId, bucket, keys, *ctx.clock,
                                     ctx.settings.loggerZone);
  if (!list) return common::Fail(ErrorFailure(common::ErrKind::Executed, list.error()));
  const std::string NAME = common::ToUpper(ctx.commandName);
  checkBucketVersioningForDelete(ctx, bucket);
  if (prefix.empty()) {
    console.line(fmt::format("WARNING: No prefix specified. Using --delete without prefix will scan and potentially "
                             "delete ALL objects in bucket [{}].",
                             bucket));
    console.line("This may include files uploaded by other tools (vltutil, Ferrim+, SDK, etc.).");
    console.line(fmt::format("建议：为避免误删，请在 {} 命令中指定具体的 prefix 路径，或开启 Bucket 版本控制。", ctx.commandName));
    doLog(Level::WARN, fmt::format("{}_DELETE prefix empty: no prefix specified, will scan entire bucket", NAME));
  }
  doLog(Level::INFO, fmt::format("{}_DELETE started: bucket={}, prefix={}, isPosix={}", NAME, bucket, prefix, ctx.posix));
  doLog(Level::INFO, fmt::format("{}_DELETE options: delete=true, force={}, dryRun={}, prefix={}", NAME, ctx.force,
                                 ctx.dryRun, prefix));
  if (ctx.dryRun) {
    console.line(fmt::format("Dry run mode: {} objects would be deleted in vlt://{}/{}", keys.size(), bucket, prefix));
    for (size_t i = 0; i < keys.size(); ++i) {
      console.line(assist::TerminalText(fmt::format("[DryRun] Would delete: vlt://{}/{}", bucket, keys[i])));
      list->record(i, dryRunRecord(bucket, keys[i]));
    }
    // The list is the dry run's report: one that is not written fails the run.
    if (auto ok = list->write(); !ok) return common::Fail(ErrorFailure(common::ErrKind::Executed, ok.error()));
    doLog(Level::INFO, fmt::format("{}_DELETE dryrun completed: would delete {} objects", NAME, keys.size()));
    return {};
  }
  if (ctx.force) {
    doLog(Level::INFO, fmt::format("{}_DELETE confirmed: -f flag (skip prompt)", NAME));
  } else {
    if (ctx.posix) {
      console.line(fmt::format("Objects will be recursively deleted in POSIX bucket vlt://{}/{}", bucket, prefix));
    } else {
      console.line(fmt::format("Found {} objects to delete in vlt://{}/{}", keys.size(), bucket, prefix));
    }
    console.line(fmt::format("Full list saved to: {}", assist::NormalizeFilePath(list->path())));
    if (!console.confirm("Please input (y/n) to confirm:")) {
      console.line("Delete operation cancelled");
      doLog(Level::INFO, fmt::format("{}_DELETE cancelled: manual input: n", NAME));
      return {};
    }
    doLog(Level::INFO, fmt::format("{}_DELETE confirmed: manual input: y", NAME));
  }
  progress::Context& counters = *ctx.counters;
  counters.reset();
  counters.TotalCount = static_cast<int64_t>(keys.size());
  counters.TotalStream = -1;
  auto bar = progress::NewBar(ctx.settings.showProgressBar, counters);
  bar->SetTemplate("{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}");
  bar->SetTotalCount(static_cast<int64_t>(keys.size()));
  bar->Start();
  const BatchDeleteOptions options{.encodingType = ctx.encodingType,
                                   .jobs = ctx.jobs,
                                   .payer = ctx.payer,
                                   .sleepBeforeRetry = ctx.sleepBeforeRetry,
                                   .counters = &counters,
                                   .defaultJobs = ctx.settings.defaultJobs,
                                   .maxRetryCount = ctx.settings.maxRetryCount,
                                   .jobsCacheCount = ctx.settings.jobsCacheCount,
                                   .clock = ctx.clock};
  vltclient::Result<void> deleted;
  if (ctx.posix) {
    console.line(
        fmt::format("[Step 5/6] Deleting {} objects from POSIX bucket vlt://{}/{} ...", keys.size(), bucket, prefix));
    deleted = executePosixBatchDelete(*ctx.client, bucket, keys, *list, options, *bar);
  } else {
    console.line(fmt::format("[Step 5/6] Deleting {} objects from vlt://{}/{} ...", keys.size(), bucket, prefix));
    deleted = executeBatchDelete(*ctx.client, bucket, keys, *list, options, *bar);
  }
  bar->WaitToFinished();
  // The list records what was deleted: one that is not written fails the run,
  // its line before the summary as it always came.
  const auto written = list->write();
  if (!written) console.error(written.error());
  if (!deleted) return common::Fail(ServiceFailure(common::ErrKind::Executed, deleted.error()));
  const int64_t succeed = counters.DeleteSucceedCount, failed = counters.DeleteFailedCount;
  console.line(fmt::format("[Step 6/6] Delete completed: succeed {}, failed {}", succeed, failed));
  doLog(Level::INFO,
        fmt::format("{}_DELETE completed: success={}, failed={}, deleted={}", NAME, succeed, failed, succeed));
  if (failed > 0 || !written) return assist::FailNamed(common::ErrKind::Executed);
  return {};
}

}  // namespace orvex::storagetool::commands::transfers
