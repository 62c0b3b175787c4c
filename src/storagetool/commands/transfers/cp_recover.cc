#include "storagetool/commands/transfers/cp_recover.h"

#include "storagetool/commands/transfers/recover_records.h"
#include "storagetool/commands/transfers/recover_tasks.h"

#include <fmt/format.h>
#include <re2/re2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/transfers/object_workers.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

constexpr const char* kBytesTemplate =
    "{{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} {{counter . "
    "\"stream\"}} {{crtime . \"stream\" }}";
constexpr const char* kCopyBytesTemplate =
    "{{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} {{counter . "
    "\"stream\"}} {{crtime . \"tps\" }}";
constexpr const char* kUnitsTemplate = "{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}";

}  // namespace

static void recoverTasks(TransferRun& run, Recovery& recovery, const std::vector<std::string>& files);

bool isSafeRecoveredTarget(const FileSystem& files, const std::string& path, const std::string& key) {
  if (!path.starts_with("/") || assist::NormalizeFilePath(path) != path) return false;
  for (size_t from = 0;;) {
    const size_t slash = key.find('/', from);
    const std::string_view segment = std::string_view(key).substr(from, slash == std::string::npos ? key.npos : slash - from);
    if (segment == "." || segment == "..") return false;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return key.ends_with("/") || !files.isFolder(path);
}

void failNow(TransferRun& run, Recovery& recovery, const std::string& record) {
  recovery.tasks += 1;
  recovery.barAmount += 1;
  recovery.bar->Send(1);
  auto& c = run.ctx.counters;
  c.FinishedCount += 1;
  c.FailedCount += 1;
  if (!record.empty()) run.reports.failedLogger->doRecord(record);
}

void recordFolderTask(TransferRun& run, const std::string& route, const std::string& verb, const std::string& error) {
  if (error.empty()) {
    run.reports.succeedLogger->doRecord(
        fmt::format("n/a, n/a, {}, n/a, n/a, success message [{} succeed], n/a", route, verb));
  } else {
    run.reports.failedLogger->doRecord(fmt::format("n/a, {}, n/a, n/a, n/a, error message [{}], n/a", route, error));
  }
  countResult(run.ctx.counters, error.empty() ? ObjectResult(Done{}) : failedWith(error), 0, verb == "upload" ? 1 : 0);
}

// The bar's template for the run's first mode; with -f it starts now.
static void setBarchByMode(TransferRun& run, Recovery& recovery) {
  if (recovery.mode != 2 || run.args.crr) {
    recovery.bar->SetBytes(true);
    recovery.bar->SetTemplate(kBytesTemplate);
  } else if (run.ctx.settings.showBytesForCopy) {
    recovery.bar->SetBytes(true);
    recovery.bar->SetTemplate(kCopyBytesTemplate);
  } else {
    recovery.bar->SetTemplate(kUnitsTemplate);
  }
  if (run.args.batch.force) recovery.bar->Start();
}

common::Result<> doRecover(TransferRun& run, const std::string& recoverId, bool clear) {
  if (auto planned = prepareOptions(run); !planned) return planned;
  const auto params = ObjectParamsOf(run.args.acl, run.args.sc, run.args.meta);
  if (!params) return common::Fail(params.error());
  if (run.args.crr) {
    if (auto r = run.ctx.clients->refreshCrr(false); !r || !run.ctx.clients->crr()) {
      return common::Fail(ErrorFailure(common::ErrKind::Initializing,
                                       r ? common::CliErrorType{std::string(texts::kCrrClientNotSetUp)} : r.error()));
    }
  }
  auto folder = run.reports.readyOutputDirectory(run.reports.outDir);
  // A reason that carries its line (no home folder) keeps it and its kind.
  if (!folder && assist::CarriesText(folder.error())) return common::Fail(folder.error());
  if (!folder) return common::Fail(ErrorFailure(common::ErrKind::Failed, folder.error()));
  if (folder->empty()) return {};
  run.reports.outDir = *folder;
  // The task id is matched as typed, never as pattern syntax.
  const re2::RE2 pattern("failed_report_.+?_" + re2::RE2::QuoteMeta(recoverId) + "\\.txt");
  auto files = assist::FindFilesV2(*folder, pattern);
  if (!files) return common::Fail(ErrorFailure(common::ErrKind::Executed, files.error()));
  if (files->empty()) {
    return assist::FailWith(common::ErrKind::TaskNotFound, texts::Error(texts::NoFailedRecordFile(recoverId)));
  }
  run.ctx.printStart();
  if (auto r = run.reports.ensureOutputDirectory(); !r) {
    return common::Fail(ErrorFailureOnce(common::ErrKind::InvalidArgs, r.error()));
  }
  printParams(run, true, true, true, true);
  if (auto r = run.reports.startLogger(true); !r) return common::Fail(ErrorFailureOnce(common::ErrKind::InvalidArgs, r.error()));
  doLog(Level::INFO, fmt::format("Recover cp tasks by task id [{}]", recoverId));
  Recovery recovery;
  recovery.attributes = {params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                         params->storageClass};
  recoverTasks(run, recovery, *files);
  common::Result<> result;
  if (run.ctx.counters.FailedCount > 0) result = assist::FailNamed(common::ErrKind::Uncompleted);
  result = run.reports.endLogger(std::move(result));
  // A dry run keeps the reports it read.
  if (clear && !run.plan.dryRun) {
    for (const std::string& file : *files) {
      if (::unlink(file.c_str()) != 0) {
        doLog(Level::WARN, fmt::format("Delete failed report file [{}] failed, {}", file, std::strerror(errno)));
      } else {
        doLog(Level::INFO, fmt::format("Delete failed report file [{}] succeed", file));
      }
    }
  }
  return result;
}

static void recoverTasks(TransferRun& run, Recovery& recovery, const std::vector<std::string>& files) {
  const auto start = recordStartWithTitles(run, "src size");
  const long cache = run.plan.engine.jobsCacheCount;
  Workers workers(run, run.plan.jobs, cache > 0 ? cache : 1000000);
  const auto bar = progress::NewBar(run.ctx.settings.showProgressBar, run.ctx.counters);
  run.taskLimiter = transfer::createRateLimiter(run.plan.engine);
  const transfer::Engine engine = makeEngine(run);
  recovery.engine = &engine;
  recovery.bar = bar.get();
  recovery.submit = [&](std::string route, std::function<void()> job) {
    workers.run(std::move(route), std::move(job));
  };
  const re2::RE2 anyLine("^(.*)$");
  std::atomic<int32_t> stop{0};
  for (const std::string& file : files) {
    if (run.reports.aborted()) {
      doLog(Level::ERROR, "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate "
                          "the root cause");
      break;
    }
    bool anyRecord = false;
    auto read = assist::FindMatches(file, anyLine, [&](const std::vector<std::string>& match) {
      anyRecord = anyRecord || isReportRecord(match[0]);
      auto task = parseFailedRecord(match[0]);
      if (!task) {
        // A failure this run cannot take up again stays a failure.
        if (auto route = failureRecordRoute(match[0])) {
          failNow(run, recovery,
                  fmt::format("{}, n/a, n/a, n/a, error message [The failed task cannot be recovered from its "
                              "record], n/a",
                              *route));
        }
        return;
      }
      if (recovery.mode < 0) {
        recovery.mode = task->mode;
        recovery.unitMode = task->mode == 2 && !run.args.crr && !run.ctx.settings.showBytesForCopy;
        setBarchByMode(run, recovery);
      }
      recoverTask(run, recovery, *task);
    }, stop);
    if (!read) doLog(Level::WARN, fmt::format("Failed to call FindMatches with error [{}]", read.error().errMessage));
    // Its failures, if it holds any, cannot be known: not a run without work.
    if (!read || !anyRecord) {
      run.ctx.console.line(texts::Error(texts::NoRecordInFile(file)));
      failNow(run, recovery, "");
    }
  }
  auto& c = run.ctx.counters;
  if (recovery.unitMode) {
    doLog(Level::INFO, fmt::format("Number of tasks to recover [{}]", recovery.tasks.load()));
    bar->SetTotalCount(recovery.volume);
    c.TotalStream = -1;
  } else {
    doLog(Level::INFO, fmt::format("Number of tasks to recover [{}], total amounts to recover [{}(B)]",
                                   recovery.tasks.load(), recovery.volume.load()));
    c.TotalStream = recovery.volume.load();
    bar->SetTotalCount(recovery.barAmount);
  }
  if (!run.args.batch.force) bar->Start();
  c.TotalCount = recovery.tasks.load();
  workers.wait();
  bar->WaitToFinished();
  run.reports.recordEndWithMetricsV2(start, recovery.tasks, c.SucceedStream, c.TotalStream);
}

}  // namespace orvex::storagetool::commands::transfers
