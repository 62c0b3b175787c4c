#include "storagetool/commands/transfers/recover_records.h"
#include "storagetool/commands/transfers/transfer_run.h"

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
#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

namespace {

constexpr const char* kBytesTemplate =
    "{{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} {{counter . "
    "\"stream\"}} {{crtime . \"stream\" }}";
constexpr const char* kCopyBytesTemplate =
    "{{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} {{counter . "
    "\"stream\"}} {{crtime . \"tps\" }}";
constexpr const char* kUnitsTemplate = "{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}";


}  // namespace

bool isSafeRecoveredTarget(const std::string& path, const std::string& key) {
  if (!path.starts_with("/") || assist::NormalizeFilePath(path) != path) return false;
  for (size_t from = 0;;) {
    const size_t slash = key.find('/', from);
    const std::string_view segment = std::string_view(key).substr(from, slash == std::string::npos ? key.npos : slash - from);
    if (segment == "." || segment == "..") return false;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  struct stat st {};
  return key.ends_with("/") || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

void TransferRun::failNow(Recovery& run, const std::string& record) {
  run.tasks += 1;
  run.barAmount += 1;
  run.bar->Send(1);
  auto& c = ctx.counters;
  c.FinishedCount += 1;
  c.FailedCount += 1;
  if (!record.empty()) reports.failedLogger->doRecord(record);
}

void TransferRun::recordFolderTask(const std::string& route, const std::string& verb, const std::string& error) {
  if (error.empty()) {
    reports.succeedLogger->doRecord(fmt::format("n/a, n/a, {}, n/a, n/a, success message [{} succeed], n/a", route, verb));
  } else {
    reports.failedLogger->doRecord(fmt::format("n/a, {}, n/a, n/a, n/a, error message [{}], n/a", route, error));
  }
  countResult(ctx.counters, error.empty() ? ObjectResult(Done{}) : failedWith(error), 0, verb == "upload" ? 1 : 0);
}

void TransferRun::setBarchByMode(Recovery& run) {
  if (run.mode != 2 || args.crr) {
    run.bar->SetBytes(true);
    run.bar->SetTemplate(kBytesTemplate);
  } else if (ctx.configIsTrue("showBytesForCopy")) {
    run.bar->SetBytes(true);
    run.bar->SetTemplate(kCopyBytesTemplate);
  } else {
    run.bar->SetTemplate(kUnitsTemplate);
  }
  if (args.batch.force) run.bar->Start();
}

common::Result<> TransferRun::doRecover(const std::string& recoverId, bool clear) {
  if (!prepareOptions()) return assist::FailNamed(common::ErrKind::InvalidArgs);
  const auto params = checkParams(args.acl, args.sc, args.meta);
  if (!params) return assist::FailNamed(common::ErrKind::InvalidArgs);
  if (args.crr) {
    if (auto r = ctx.clients->refreshCrr(false); !r || !ctx.clients->crr()) {
      printError(r ? common::CliErrorType{"The cross-region client cannot be set up"} : r.error());
      return assist::FailNamed(common::ErrKind::Initializing);
    }
  }
  auto folder = reports.readyOutputDirectory(reports.outDir);
  if (!folder) {
    printError(folder.error());
    return common::Fail(folder.error());
  }
  if (folder->empty()) return {};
  reports.outDir = *folder;
  // The task id is matched as typed, never as pattern syntax.
  const re2::RE2 pattern("failed_report_.+?_" + re2::RE2::QuoteMeta(recoverId) + "\\.txt");
  auto files = assist::FindFilesV2(*folder, pattern);
  if (!files) {
    printError(files.error());
    return assist::FailNamed(common::ErrKind::Executed);
  }
  if (files->empty()) {
    printLine(fmt::format("Error: Cannot find any failed-record file for task id [{}]!", recoverId));
    return assist::FailNamed(common::ErrKind::TaskNotFound);
  }
  ctx.printStart();
  if (auto r = reports.ensureOutputDirectory(); !r) {
    printError(r.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  printParams(true, true, true, true);
  if (auto r = reports.startLogger(true); !r) {
    printError(r.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  doLog(Level::INFO, fmt::format("Recover cp tasks by task id [{}]", recoverId));
  Recovery run;
  run.attributes = {params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                    params->storageClass};
  recoverTasks(run, *files);
  common::Result<> result;
  if (ctx.counters.FailedCount > 0) result = assist::FailNamed(common::ErrKind::Uncompleted);
  result = reports.endLogger(std::move(result));
  // A dry run keeps the reports it read.
  if (clear && !plan.dryRun) {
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

void TransferRun::recoverTasks(Recovery& run, const std::vector<std::string>& files) {
  const auto start = recordStartWithTitles("src size");
  const int64_t cache = assist::ParseDecimal(ctx.configValue("defaultJobsCacheCount")).value_or(1000000);
  concurrent::RoutinePool pool(std::max(plan.jobs, 1), cache > 0 ? cache : 1000000);
  const auto bar = progress::NewBar(ctx.configIsTrue("showProgressBar"), ctx.counters);
  taskLimiter = transfer::createRateLimiter(plan.engine);
  const transfer::Engine engine = makeEngine();
  run.engine = &engine;
  run.bar = bar.get();
  run.submit = [&](std::function<void()> job) {
    if (!pool.Submit([job]() -> std::any {
          job();
          return {};
        })) {
      job();
    }
  };
  const re2::RE2 anyLine("^(.*)$");
  std::atomic<int32_t> stop{0};
  for (const std::string& file : files) {
    if (reports.aborted()) {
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
          failNow(run, fmt::format("{}, n/a, n/a, n/a, error message [The failed task cannot be recovered from its "
                                   "record], n/a",
                                   *route));
        }
        return;
      }
      if (run.mode < 0) {
        run.mode = task->mode;
        run.unitMode = task->mode == 2 && !args.crr && !ctx.configIsTrue("showBytesForCopy");
        setBarchByMode(run);
      }
      recoverTask(run, *task);
    }, stop);
    if (!read) doLog(Level::WARN, fmt::format("Failed to call FindMatches with error [{}]", read.error().errMessage));
    // Its failures, if it holds any, cannot be known: not a run without work.
    if (!read || !anyRecord) {
      printLine(fmt::format("Error: Cannot read any record from the failed-record file [{}]", file));
      failNow(run, "");
    }
  }
  auto& c = ctx.counters;
  if (run.unitMode) {
    doLog(Level::INFO, fmt::format("Number of tasks to recover [{}]", run.tasks.load()));
    bar->SetTotalCount(run.volume);
    c.TotalStream = -1;
  } else {
    doLog(Level::INFO, fmt::format("Number of tasks to recover [{}], total amounts to recover [{}(B)]", run.tasks.load(),
                                   run.volume.load()));
    c.TotalStream = run.volume.load();
    bar->SetTotalCount(run.barAmount);
  }
  if (!args.batch.force) bar->Start();
  c.TotalCount = run.tasks.load();
  pool.ShutDown();
  bar->WaitToFinished();
  reports.recordEndWithMetricsV2(start, run.tasks, c.SucceedStream, c.TotalStream);
}

}  // namespace orvex::storagetool::commands::transfers
