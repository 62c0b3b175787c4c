#include "storagetool/commands/transfers/transfer_run.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/bucket_checks.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/engine_inputs.h"
#include "storagetool/command/task_options.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

TransferRun::TransferRun(RunContext& ctx, std::string_view word, const TransferArgs& typed)
    : ctx(ctx), word(word), args(typed), reports(ctx, word, typed.reports), typed_(typed) {}

void TransferRun::takeArgs() {
  args = typed_;
  if (forced) forced(args);
  reports.forceRecord = args.reports.forceRecord;
  reports.outDir = args.reports.outDir;
}

namespace {

PlanInputs planInputs(const TransferArgs& args, const RunContext& ctx) {
  return {.jobs = args.batch.jobs, .payer = ctx.payer, .encodingType = args.batch.encodingType, .filters = &args.filters};
}

}  // namespace

bool TransferRun::prepareOptions() {
  auto planned = planTransfer(args.transfer, planInputs(args, ctx));
  if (!planned) return false;
  plan = std::move(*planned);
  return true;
}

bool TransferRun::prepareThresholdAndJobs() {
  auto planned = planComparison(args.transfer, planInputs(args, ctx));
  if (!planned) return false;
  plan = std::move(*planned);
  return true;
}

transfer::Engine TransferRun::makeEngine() {
  transfer::Engine engine(*ctx.client, ctx.counters, plan.engine, ToolSink());
  if (args.crr && ctx.clients) engine.crrClient = ctx.clients->crr();
  engine.setWarningSink(
      [this](const std::string& warning, const std::string& record) { reports.recordWarnMessage(warning, record); });
  return engine;
}

ObjectTransfers TransferRun::objects() {
  return ObjectTransfers{.reports = &reports,
                         .counters = ctx.counters,
                         .dryRun = plan.dryRun,
                         .update = plan.update,
                         .lastModifyOnly = args.lastModifyOnly,
                         .snapshot = snapshotMap.get(),
                         .limiter = taskLimiter,
                         .bucketVersion = [this](const std::string& bucket) { return checkBucketVersion(bucket); }};
}

transfer::FolderFilters TransferRun::folderFilters() const {
  return filtersOf(plan.filter, {.force = args.batch.force, .matchFolder = args.matchFolder, .accessTime = args.at,
                            .timeRange = args.filters.timeRange});
}

void TransferRun::printParams(bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir) {
  printRunBanner(plan, args.filters, reports, showOutputDir, showVerify, showArcDir, showTempFileDir);
}

std::chrono::system_clock::time_point TransferRun::recordStartWithTitles(const std::string& sizeTitle) {
  return command::recordStartWithTitles(reports, sizeTitle);
}

common::Result<> TransferRun::ensureBucketsAndStartAction(const std::vector<std::string>& buckets,
                                                          const std::function<common::Result<>()>& action,
                                                          bool recordEndLine) {
  vltclient::VltClient* crrClient = ctx.clients ? ctx.clients->crr() : nullptr;
  for (size_t i = 0; i < buckets.size(); ++i) {
    const bool bySource = args.crr && buckets.size() == 2 && i == 0 && crrClient;
    if (auto r = bySource ? ensureBucketByClient(ctx, buckets[i], *crrClient) : ensureBucket(ctx, buckets[i]); !r) {
      printError(r.error());
      doLog(Level::ERROR, r.error().errMessage);
      return assist::FailNamed(common::ErrKind::CheckBucketStatus);
    }
  }
  return reports.ensureOutputAndStartLogger(action, recordEndLine);
}

void TransferRun::ensureParentFolder(const std::string& bucket, const std::string& key, const std::string& aclValue) {
  // A dry run writes nothing, folder objects included.
  if (args.disableDirObject || plan.dryRun) return;
  std::string rest = key;
  const bool endsWithSlash = rest.ends_with("/");
  if (endsWithSlash) rest.pop_back();
  transfer::Engine engine(*ctx.client, ctx.counters, plan.engine, ToolSink());
  transfer::ObjectAttributes attributes;
  attributes.acl = aclValue;
  size_t from = 0;
  while (true) {
    const size_t slash = rest.find('/', from);
    if (slash == std::string::npos && !endsWithSlash) break;
    const std::string folder = (slash == std::string::npos ? rest : rest.substr(0, slash)) + "/";
    if (folder != "/") {
      if (auto r = transfer::uploadFolder(engine, bucket, folder, attributes); !r) {
        doLog(Level::WARN, "Cannot create folder " + folder + ", " + r.error().message);
      }
    }
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
}

}  // namespace orvex::storagetool::commands::transfers
