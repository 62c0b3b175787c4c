/*
 * Carries the steps that the branches of a transfer command share, each a free function over one
 * run value. The order matters: the command's fixed options are applied first, the plan is then
 * derived from the arguments and settings, and engines, per-object transfers and filters are built
 * from that plan. Buckets are tested before the reports are opened and the action starts.
 */
#include "storagetool/commands/transfers/transfer_run.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/engine_inputs.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

// The arguments are copied, and the reports are built from the typed options, so a rule applied
// later by fix does not reach the report options.
TransferRun::TransferRun(RunContext& ctx, std::string_view word, const TransferArgs& typed)
    : ctx(ctx), word(word), args(typed), reports(ctx, word, typed.reports) {}

// Call this before the plan is made, since the plan is computed from args. The rule is run at once
// and also kept, so that a set `forced` marks the run as one with fixed options. An empty function
// throws when called here.
void TransferRun::fix(std::function<void(TransferArgs&)> rule) {
  forced = std::move(rule);
  forced(args);
}

namespace {

// Holds a pointer to the filters inside args, so the result must not outlive them.
PlanInputs planInputs(const TransferArgs& args, const RunContext& ctx) {
  return {
      .jobs = args.batch.jobs, .payer = ctx.payer, .encodingType = args.batch.encodingType, .filters = &args.filters};
}

}  // namespace

// On a refusal run.plan keeps its former value.
common::Result<> prepareOptions(TransferRun& run) {
  auto planned = planTransfer(run.args.transfer, planInputs(run.args, run.ctx), run.ctx.settings);
  if (!planned) return common::Fail(planned.error());
  run.plan = std::move(*planned);
  return {};
}

common::Result<> prepareThresholdAndJobs(TransferRun& run) {
  auto planned = planComparison(run.args.transfer, planInputs(run.args, run.ctx), run.ctx.settings);
  if (!planned) return common::Fail(planned.error());
  run.plan = std::move(*planned);
  return {};
}

std::string checkBucketVersion(TransferRun& run, const std::string& bucket) {
  return run.versions.checkBucketVersion(run.ctx, bucket);
}

// The warning callback refers to the run, so the engine must not outlive it. The plan has to be
// ready, as the engine takes its settings from there.
transfer::Engine makeEngine(TransferRun& run) {
  transfer::Engine engine(*run.ctx.client, run.ctx.counters, run.plan.engine, ToolSink(run.ctx.console));
  if (run.args.crr && run.ctx.clients) engine.crrClient = run.ctx.clients->crr();
  engine.setWarningSink([&run](const std::string& warning, const std::string& record) {
    run.reports.recordWarnMessage(warning, record);
  });
  return engine;
}

// The result points into the run and takes the snapshot as a raw pointer. Set the plan, the
// snapshot and the limiter before this call, and keep the snapshot in place while the result is in
// use.
ObjectTransfers objectTransfers(TransferRun& run) {
  return ObjectTransfers{
      .reports = &run.reports,
      .counters = run.ctx.counters,
      .dryRun = run.plan.dryRun,
      .update = run.plan.update,
      .lastModifyOnly = run.args.lastModifyOnly,
      .snapshot = run.snapshotMap.get(),
      .limiter = run.taskLimiter,
      .bucketVersion = [&run](const std::string& bucket) { return checkBucketVersion(run, bucket); },
      .console = &run.ctx.console,
      .clock = &run.ctx.clock,
      .humanReadable = run.ctx.settings.humanReadableFormat};
}

transfer::FolderFilters folderFilters(const TransferRun& run) {
  return filtersOf(run.plan.filter, {.force = run.args.batch.force,
                                     .matchFolder = run.args.matchFolder,
                                     .accessTime = run.args.at,
                                     .timeRange = run.args.filters.timeRange},
                   run.ctx.console);
}

void printParams(TransferRun& run, bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir) {
  printRunBanner(run.ctx.console, run.plan, run.args.filters, run.reports, showOutputDir, showVerify, showArcDir, showTempFileDir);
}

std::chrono::system_clock::time_point recordStartWithTitles(TransferRun& run, const std::string& sizeTitle) {
  return framework::recordStartWithTitles(run.reports, sizeTitle);
}

// Buckets are tested in the given order, and the first failure ends the run before any report is
// opened.
common::Result<> ensureBucketsAndStartAction(TransferRun& run, const std::vector<std::string>& buckets,
                                             const std::function<common::Result<>()>& action, bool recordEndLine) {
  vltclient::VltClient* crrClient = run.ctx.clients ? run.ctx.clients->crr() : nullptr;
  for (size_t i = 0; i < buckets.size(); ++i) {
    // For {"src", "dst"} with -crr, "src" goes through the cross-region client and "dst" through
    // the ordinary check. A single bucket, or a run without that client, uses the ordinary check
    // throughout.
    const bool bySource = run.args.crr && buckets.size() == 2 && i == 0 && crrClient;
    if (auto r = bySource ? ensureBucketByClient(run.ctx, buckets[i], *crrClient) : ensureBucket(run.ctx, buckets[i]);
        !r) {
      doLog(Level::ERROR, r.error().errMessage);
      return common::Fail(ErrorFailure(common::ErrKind::CheckBucketStatus, r.error()));
    }
  }
  return run.reports.ensureOutputAndStartLogger(action, recordEndLine);
}

void ensureParentFolder(TransferRun& run, const std::string& bucket, const std::string& key,
                        const std::string& aclValue) {
  // A dry run writes nothing, folder objects included.
  if (run.args.disableDirObject || run.plan.dryRun) return;
  // The loop cuts the key at each slash, parents first: "a/b/c.txt" gives "a/" and "a/b/", and
  // "c.txt" gives nothing. For "a/b/" the final slash is dropped and remembered, so that the last
  // pass still adds "a/b/" itself.
  std::string rest = key;
  const bool endsWithSlash = rest.ends_with("/");
  if (endsWithSlash) rest.pop_back();
  transfer::Engine engine(*run.ctx.client, run.ctx.counters, run.plan.engine, ToolSink(run.ctx.console));
  transfer::ObjectAttributes attributes;
  attributes.acl = aclValue;
  size_t from = 0;
  while (true) {
    const size_t slash = rest.find('/', from);
    if (slash == std::string::npos && !endsWithSlash) break;
    const std::string folder = (slash == std::string::npos ? rest : rest.substr(0, slash)) + "/";
    // A leading slash yields an empty name, as in "/a/b", where the first cut gives just "/"; that
    // one is skipped and "/a/" follows.
    if (folder != "/") {
      // A failure does not stop the loop, so deeper folders are still tried.
      if (auto r = transfer::uploadFolder(engine, bucket, folder, attributes); !r) {
        doLog(Level::WARN, "Cannot create folder " + folder + ", " + r.error().message);
      }
    }
    // Without this exit a key ending in a slash would go round again from position zero, since
    // npos plus one wraps to 0.
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
}

}  // namespace orvex::storagetool::commands::transfers
