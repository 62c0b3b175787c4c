/*
 * Manages the report files of one command run: it creates them, records results, counts and
 * timings, and closes them with the run's final result. openReports prepares the folder and files
 * before it attaches the recorders; tasks then pass through simpleAction, which feeds the cost
 * figures and honours the abort flag that checkAbort sets. The summary methods write while the
 * recorders are open, so they come before endLogger, which closes the files, removes unneeded ones
 * and prints the task id. Cost figures and the abort flag are atomics, while the failure budget
 * and the first warning have their own locks.
 */
#include "storagetool/framework/run_reports.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/times.h"
#include "storagetool/assist/uuid.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/interrupt_closers.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/progress/context.h"
#include "util/files.h"

namespace orvex::storagetool::framework {
namespace {

void PrintTaskId(Console& console, const std::string& taskId, const progress::Context& c) {
  // Skipped items do not count here: a run that only skipped prints no task id.
  if (!taskId.empty() && c.SucceedCount + c.FailedCount >= 1) console.line(fmt::format("\nTask id: {}", taskId));
}

// The task id of a run's reports as the interrupt watcher keeps it.
class TaskIdOf : public TaskRecorder {
 public:
  // Copies the id but refers to the console and the counters, so both must outlive the recorder's
  // use by the interrupt watcher.
  TaskIdOf(Console& console, std::string taskId, const progress::Context& counters)
      : console_(console), taskId_(std::move(taskId)), counters_(counters) {}
  std::string getTaskId() const override { return taskId_; }
  void printTaskId() const override { PrintTaskId(console_, taskId_, counters_); }

 private:
  Console& console_;
  std::string taskId_;
  const progress::Context& counters_;
};

}  // namespace

// `configured` (trimmed), else the tool's folder in the home folder.
common::Result<std::string> OutputDirectoryOr(const std::string& configured) {
  if (!configured.empty()) return configured;
  auto home = assist::Home();
  if (!home) return common::Fail(home.error());
  return *home + "/.vltutil_output";
}

common::Result<std::string> getOutputDirectory(const ConfigMap& config) {
  return OutputDirectoryOr(ReadRunSettings(config).defaultOutputDirectory);
}

// A run's reports take its settings; no map of its is read.
const ConfigMap& NoConfiguration() {
  // Static, so the reference handed out stays valid for the whole process.
  static const ConfigMap none;
  return none;
}

RunReports::RunReports(const RunContext& ctx, std::string_view word, const ReportArgs& args)
    : outDir(args.outDir),
      forceRecord(args.forceRecord),
      env_(ReportEnv{std::string(word), NoConfiguration(), ctx.counters, ctx.settings.fastFailThreshold, &ctx.console,
                     &ctx.clock}),
      settings_(ctx.settings) {}

// `env` is moved from, so the settings are read from `env_`; this needs `env_` declared before
// `settings_` in the class, because members are initialised in declaration order.
RunReports::RunReports(ReportEnv env, const ReportArgs& args)
    : outDir(args.outDir), forceRecord(args.forceRecord), env_(std::move(env)), settings_(ReadRunSettings(env_.config)) {}


// The closer captures `this`, so it must be taken off before the recorders are destroyed. An id of
// 0 means none is registered.
RunReports::~RunReports() {
  if (closerId_) RemoveInterruptCloser(closerId_);
}

// Returns the object to its state before a run. The starting costs 9999999 and -1 double as
// "nothing measured" marks, which printMetrics shows as "n/a".
void RunReports::resetReports() {
  minCost = 9999999;
  maxCost = -1;
  totalCost = 0;
  abort_ = 0;
  {
    std::lock_guard lock(budgetMu_);
    // Disarmed, the budget is loaded again from the threshold at the next failure.
    budgetArmed_ = false;
  }
  // The do-nothing recorders let the other methods record without a null check when reports are
  // off or not opened yet.
  succeedLogger = std::make_unique<NilRecorder>();
  failedLogger = std::make_unique<NilRecorder>();
  warningLogger = std::make_unique<NilRecorder>();
  taskId.clear();
  succeedReportFile.clear();
  failedReportFile.clear();
  warningReportFile.clear();
  autoCleanRecord = true;
  std::lock_guard lock(warnMu_);
  warn_.clear();
}

// Picks the given folder, else the configured or default one, and creates it. An empty string as a
// successful result means that no reports are kept; a failure is an error.
common::Result<std::string> RunReports::readyOutputDirectory(std::string_view folderIn) {
  std::string folder(common::TrimSpace(folderIn));
  if (folder.empty()) {
    auto dflt = OutputDirectoryOr(settings_.defaultOutputDirectory);
    if (!dflt) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, dflt.error()));
    folder = *dflt;
  }
  struct stat st {};
  // A failing stat, as for a folder that does not exist yet, falls through to MkdirAll.
  if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    return common::Fail(common::CliErrorType{fmt::format("output directory [{}] is a file", folder)});
  }
  if (auto r = assist::MkdirAll(folder, 0750); !r) return common::Fail(r.error());
  // Checked last, so the folder is created even when reports are turned off.
  if (settings_.recordBackups <= 0) return std::string();
  return folder;
}

// Creates the three empty files and announces the task id to the interrupt watcher. With reports
// turned off it succeeds early and leaves the task id and file names as they were.
common::Result<> RunReports::ensureOutputDirectory() {
  auto folder = readyOutputDirectory(outDir);
  if (!folder) return common::Fail(folder.error());
  if (folder->empty()) return {};
  outDir = *folder;
  taskId = assist::NewUuid();
  const std::string stamp = assist::FormatLogTime(env_.clock->now(), settings_.loggerZone);
  // "2006-01-02T15:04:05.000ZZ" -> "20060102150405"
  std::string compact;
  for (char c : stamp.substr(0, 19)) {
    if (c >= '0' && c <= '9') compact += c;
  }
  // For the word "cp" the failed report is named cp_failed_report_20060102150405_ followed by the
  // task id and ".txt"; the id keeps runs within the same second apart.
  auto name = [&](const char* kind) {
    return fmt::format("{}/{}_{}_report_{}_{}.txt", outDir, env_.word, kind, compact, taskId);
  };
  const std::string failed = name("failed"), succeed = name("succeed"), warning = name("warning");
  // All three are created up front, so a path that cannot be written stops the run before its
  // work. Without O_TRUNC an existing file keeps its content, and O_NOFOLLOW refuses a symbolic
  // link as the last part of the resolved path.
  for (const std::string* path : {&failed, &succeed, &warning}) {
    auto resolved = util::ResolveForWriting(*path);
    if (!resolved) return common::Fail(common::CliErrorType{fmt::format("open {}: {}", *path, resolved.error().Error())});
    const int fd = ::open(resolved->c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0) return common::Fail(assist::SystemError("open", *path, errno));
    ::close(fd);
  }
  // The names are stored only once all three files could be created, so endLogger has no half-made
  // set to remove.
  failedReportFile = failed;
  succeedReportFile = succeed;
  warningReportFile = warning;
  SetInterruptRecorder(std::make_shared<TaskIdOf>(*env_.console, taskId, env_.counters));
  return {};
}

// Needs the file names from ensureOutputDirectory. Without `withWarning` the warning recorder
// stays as it was, though its file has already been created.
common::Result<> RunReports::startLogger(bool withWarning) {
  if (settings_.recordBackups <= 0) return {};
  const int64_t maxSize = settings_.recordMaxLogSize;
  const int backups = int(settings_.recordBackups);
  auto open = [&](const std::string& path, std::unique_ptr<Recorder>& slot) -> common::Result<> {
    auto r = ReportRecorder::Open(path, maxSize, backups, settings_.loggerZone, *env_.clock);
    if (!r) return common::Fail(r.error());
    slot = std::move(*r);
    return {};
  };
  if (auto r = open(succeedReportFile, succeedLogger); !r) return r;
  if (auto r = open(failedReportFile, failedLogger); !r) return r;
  if (withWarning) {
    if (auto r = open(warningReportFile, warningLogger); !r) return r;
  }
  // An earlier closer is replaced, not added to, so one object has at most one registered. The new
  // one reaches the recorders through `this` and thus closes whichever are current.
  if (closerId_) RemoveInterruptCloser(closerId_);
  closerId_ = AddInterruptCloser([this] {
    succeedLogger->doClose();
    failedLogger->doClose();
    warningLogger->doClose();
  });
  return {};
}

// With reports turned off both steps succeed without doing anything to the recorders, so callers
// need no case of their own.
common::Result<> RunReports::openReports(common::ErrKind kind, bool withWarning) {
  auto ready = ensureOutputDirectory();
  if (ready) ready = startLogger(withWarning);
  if (ready) return {};
  // A reason that already carries its line (no home folder) keeps it, once.
  return common::Fail(ErrorFailureOnce(kind, ready.error()));
}

// Takes the result of the run's work and returns it, unless that was a success and a report lost
// data; then the loss becomes the result.
common::Result<> RunReports::endLogger(common::Result<> result) {
  if (closerId_) {
    // Taken off before the recorders are closed below, and the id is zeroed so that the destructor
    // does not remove it again.
    RemoveInterruptCloser(closerId_);
    closerId_ = 0;
  }
  // What the run's failure carries comes before the lines below.
  if (!result) result = common::Fail(ReportNow(*env_.console, result.error()));
  const auto& c = env_.counters;
  struct Report {
    std::unique_ptr<Recorder>& logger;
    const std::string& file;
    int64_t count;
    const char* kind;
  };
  for (Report r : {Report{succeedLogger, succeedReportFile, c.SucceedCount.load(), "succeed"},
                   Report{failedLogger, failedReportFile, c.FailedCount.load(), "failed"},
                   Report{warningLogger, warningReportFile, c.WarningCount.load(), "warning"}}) {
    r.logger->doClose();
    // Asked after the close, so that a failure met while closing counts too.
    if (auto lost = r.logger->writeFailure()) {
      // The run's account is not whole: never reported as done. Printed
      // now, before the task id.
      const common::CliErrorType failure = ReportNow(*env_.console, ErrorFailure(common::ErrKind::Uncompleted, *lost));
      doLog(Level::ERROR, fmt::format("Write {} report file [{}] failed, {}", r.kind, r.file, lost->Error()));
      // An earlier failure stays: the run's own error wins over a lost report, and the first lost
      // report wins over later ones.
      if (result) result = common::Fail(failure);
    }
    // The count decides, not the file's size: after 5 successes and no failures or warnings only
    // the succeed report stays, although the failed one may hold start and end lines. A file that
    // is already gone is no problem.
    if (autoCleanRecord && !r.file.empty() && r.count == 0 && ::unlink(r.file.c_str()) != 0 && errno != ENOENT) {
      doLog(Level::WARN, fmt::format("Delete {} report file [{}] failed, {}", r.kind, r.file, std::strerror(errno)));
    }
  }
  printTaskId();
  return result;
}

void RunReports::printTaskId() const { PrintTaskId(*env_.console, taskId, env_.counters); }

std::chrono::system_clock::time_point RunReports::recordStart() {
  const auto now = env_.clock->now();
  const std::string line = fmt::format("Start at {}\n", assist::FormatStartTime(now, settings_.loggerZone));
  failedLogger->doRecord(line);
  succeedLogger->doRecord(line);
  return now;
}

int64_t RunReports::recordEnd(std::chrono::system_clock::time_point start) {
  const auto now = env_.clock->now();
  // The cast drops fractions of a millisecond, so a run of 0.9 ms costs 0; the rate calculations
  // treat that case apart.
  const int64_t cost = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
  const std::string line = fmt::format("End at {}, cost [{}]", assist::FormatStartTime(now, settings_.loggerZone), cost);
  failedLogger->doRecord(line);
  succeedLogger->doRecord(line);
  return cost;
}

// With 7 succeeded, 2 skipped and 1 failed, the reports get "Failed count: 1/10" and "OK count:
// 9/10", and the console shows OK 9 and failed 1, then succeeded 7 and skipped 2. Warnings are not
// part of the total.
void RunReports::recordCnt() {
  const auto& c = env_.counters;
  const int64_t s = c.SucceedCount, k = c.SkipCount, f = c.FailedCount, w = c.WarningCount;
  const int64_t total = s + k + f;
  // Nothing was counted, so no count lines are written, and a warning count is not shown here
  // either.
  if (total == 0) {
    env_.console->line(texts::Warn(texts::kNoTaskToRun));
    return;
  }
  failedLogger->doRecord(fmt::format("Failed count: {}/{}", f, total));
  succeedLogger->doRecord(fmt::format("OK count: {}/{}", s + k, total));
  auto pair = [](std::string_view a, int64_t x, std::string_view b, int64_t y) {
    return fmt::format("{:<20}{:<10}{:<20}{:<10}", a, x, b, y);
  };
  if (k <= 0) {
    env_.console->line(pair("Succeed count: ", s, "Failed count: ", f));
  } else {
    env_.console->line(pair("OK count: ", s + k, "Failed count: ", f));
    env_.console->line(pair("Succeed count: ", s, "Skip count: ", k));
  }
  if (w > 0) env_.console->line(fmt::format("{:<20}{:<10}", "Warning count: ", w));
}

int64_t RunReports::recordEndAndCnt(std::chrono::system_clock::time_point start) {
  // The counts go first, so that the end line closes the reports.
  recordCnt();
  return recordEnd(start);
}

// Prints nothing when there were no tasks.
void RunReports::printMetrics(int64_t cost, int64_t tasks, double tps, const std::string& transferred) {
  if (tasks <= 0) return;
  const std::string maxText = maxCost == -1 ? "n/a" : fmt::format("{} ms", maxCost.load());
  const std::string minText = minCost == 9999999 ? "n/a" : fmt::format("{} ms", minCost.load());
  // `totalCost` sums the time of the single tasks, so with parallel workers the average can exceed
  // the run's elapsed time divided by its tasks. A total of 300 ms over 4 tasks gives 75.00.
  const double average = double(totalCost) / double(tasks);
  std::string line = fmt::format("Metrics [max cost:{}, min cost:{}, average cost:{:.2f} ms, average tps:{:.2f}", maxText,
                                 minText, average, cost < 1 ? 0.0 : tps);
  if (!transferred.empty()) line += ", transferred size:" + transferred;
  env_.console->line(line + "]");
}

int64_t RunReports::recordEndWithMetrics(std::chrono::system_clock::time_point start, int64_t tasks) {
  recordCnt();
  const int64_t cost = recordEnd(start);
  // Milliseconds are scaled to seconds: 50 tasks in 2000 ms are 25 per second. A cost of 0 gives a
  // rate of 0, not a division by zero.
  printMetrics(cost, tasks, cost < 1 ? 0.0 : double(tasks) / double(cost) * 1000, "");
  return cost;
}

void RunReports::recordCntV2() {
  recordCnt();
  const auto& c = env_.counters;
  // The warning count goes to the warning report here, even when recordCnt found no tasks and
  // returned early.
  if (c.WarningCount > 0) warningLogger->doRecord(fmt::format("Warning count: {}", c.WarningCount.load()));
  if (c.DeleteSucceedCount > 0 || c.DeleteFailedCount > 0) {
    env_.console->line(fmt::format("{:<20}{:<10}{:<20}{:<10}", "Delete succeed: ", c.DeleteSucceedCount.load(),
                          "Delete failed: ", c.DeleteFailedCount.load()));
  }
}

int64_t RunReports::recordEndAndCntV2(std::chrono::system_clock::time_point start, int64_t succeedBytes,
                                         int64_t totalBytes) {
  recordCntV2();
  // A negative value for either byte count leaves the byte lines out.
  if (succeedBytes >= 0 && totalBytes >= 0) {
    succeedLogger->doRecord(fmt::format("Succeed bytes: {}/{}", assist::ShownBytes(succeedBytes, settings_.humanReadableFormat),
                                          assist::ShownBytes(totalBytes, settings_.humanReadableFormat)));
    env_.console->line(fmt::format("{:<20}{:<10}", "Succeed bytes:", assist::NormalizeBytes(succeedBytes, "B")));
  }
  return recordEnd(start);
}

int64_t RunReports::recordEndWithMetricsV2(std::chrono::system_clock::time_point start, int64_t tasks,
                                              int64_t succeedBytes, int64_t totalBytes) {
  const int64_t cost = recordEndAndCntV2(start, succeedBytes, totalBytes);
  // The rate comes from the transaction counter, whereas the average cost in the same line is
  // taken over `tasks`.
  const double tps = cost < 1 ? 0.0 : double(env_.counters.Transaction) / double(cost) * 1000;
  printMetrics(cost, tasks, tps, assist::NormalizeBytes(succeedBytes, "B"));
  return cost;
}

// With a budget of 2 the first two failures leave 1 and 0; the third leaves -1 and aborts if its
// status is listed. Failures with other statuses use up the budget as well but do not abort by
// themselves.
void RunReports::checkAbort(const ErrorInfo& error, const std::vector<int>& statuses) {
  if (abort_ == 1) return;
  // The budget counts down; the failure that takes it below zero, and
  // every later one, may abort.
  int64_t left = 0;
  {
    std::lock_guard lock(budgetMu_);
    // The threshold is loaded at the first failure, under the lock, so that workers failing
    // together share one countdown.
    if (!budgetArmed_) {
      budget_ = fastFailThreshold();
      budgetArmed_ = true;
    }
    left = --budget_;
  }
  if (left >= 0) return;
  for (int status : statuses) {
    if (status == error.status) {
      int32_t running = 0;
      abort_.compare_exchange_strong(running, 1);
      return;
    }
  }
}

// Mode 2 records the result and adds to the metrics, mode 1 records and prints, and other modes
// only print. The return value tells whether the task ran and succeeded.
bool RunReports::simpleAction(int mode, const std::function<void()>& recordAborted, const TaskFn& task,
                                 const ReportFn& record, const ReportFn& print) {
  // The flag is looked at only before a task starts: tasks already running finish, and later ones
  // are recorded as aborted without running.
  if (mode == 2 && abort_ == 1) {
    if (recordAborted) recordAborted();
    return false;
  }
  // The steady clock keeps a change of the system time out of the measured cost.
  const auto start = env_.clock->steady();
  const common::Result<> result = task();
  const int64_t cost = std::chrono::duration_cast<std::chrono::milliseconds>(env_.clock->steady() - start).count();
  if ((mode == 1 || mode == 2) && record) record(cost, result);
  if (mode == 2) {
    // A failed exchange reloads `seen`, so the loop ends once the cost is stored or a larger one
    // is there: with cost 55, seen 40 is retried, but 60 from another worker stops it.
    for (int64_t seen = maxCost; cost > seen && !maxCost.compare_exchange_weak(seen, cost);) {
    }
    for (int64_t seen = minCost; cost < seen && !minCost.compare_exchange_weak(seen, cost);) {
    }
    totalCost += cost;
  } else if (print) {
    print(cost, result);
  }
  return result.has_value();
}

common::Result<> RunReports::ensureOutputAndStartLogger(const std::function<common::Result<>()>& action,
                                                          bool recordEndLine) {
  // If the reports cannot be opened, the action does not run and endLogger is not called.
  if (auto ready = openReports(common::ErrKind::Initializing, true); !ready) return ready;
  common::Result<> result;
  if (action) {
    const auto start = env_.clock->now();
    result = action();
    // Written for a failed action too, and before endLogger closes the recorders.
    if (recordEndLine) recordEnd(start);
  }
  return endLogger(std::move(result));
}

void RunReports::recordWarning(const std::string& warning) {
  std::lock_guard lock(warnMu_);
  // Only the first non-empty warning is kept until resetReports; later ones are dropped here.
  if (warn_.empty()) warn_ = warning;
}

// The tool log and the remembered first warning get `warning`, while the warning report gets
// `record`. The raised count also keeps endLogger from deleting that report.
void RunReports::recordWarnMessage(const std::string& warning, const std::string& record) {
  doLog(Level::WARN, warning);
  recordWarning(warning);
  env_.counters.WarningCount += 1;
  warningLogger->doRecord(record);
}

std::string RunReports::firstWarning() {
  std::lock_guard lock(warnMu_);
  // Copied while the lock is held, so the caller's text does not change with later updates.
  return warn_;
}

}  // namespace orvex::storagetool::framework
