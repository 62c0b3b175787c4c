// The reports of one run of a command that runs object tasks: three report
// files (succeed, failed, warning) under a task id, the cost statistics, the
// abort rule and the summary.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storagetool/assist/error_info.h"
#include "storagetool/framework/task_recorder.h"
#include "storagetool/framework/clock.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/recorder.h"
#include "storagetool/framework/run_settings.h"

namespace orvex::storagetool::progress {
struct Context;
}

namespace orvex::storagetool::framework {

using assist::ErrorInfo;
struct RunContext;

// The report folder: defaultOutputDirectory, else ~/.vltutil_output.
common::Result<std::string> getOutputDirectory(const ConfigMap& config);

// -fr and -o of a command.
struct ReportArgs {
  bool forceRecord = false;
  std::string outDir;
};

// What the reports read of their run.
struct ReportEnv {
  std::string word;  // the command's, in the report files' names
  const ConfigMap& config;
  progress::Context& counters;
  // Failures a batch takes before its abort rule applies; -1 for none.
  int64_t fastFailThreshold = -1;
  // Where the summary and the task id go, and the time the reports stamp.
  Console* console = &ProcessConsole();
  const Clock* clock = &SystemClock();
};

class RunReports : public TaskRecorder {
 public:
  RunReports(const RunContext& ctx, std::string_view word, const ReportArgs& args = {});
  explicit RunReports(ReportEnv env, const ReportArgs& args = {});
  ~RunReports() override;
  RunReports(const RunReports&) = delete;
  RunReports& operator=(const RunReports&) = delete;

  // Back to a fresh run: no reports, no costs, no abort, no warning.
  void resetReports();

  // The folder (trimmed; empty: getOutputDirectory), created 0750. An empty
  // result with no error means reports are off (recordBackups <= 0).
  // Errors: "output directory [%s] is a file", the system's; without a home
  // folder, an InvalidArgsError carrying its text.
  common::Result<std::string> readyOutputDirectory(std::string_view folder);
  // Creates the three empty report files of the run under a new task id.
  common::Result<> ensureOutputDirectory();
  // Opens the writers; an interrupt closes them so their records survive.
  common::Result<> startLogger(bool withWarning);
  // ensureOutputDirectory, then startLogger: a failure of either is the
  // command's failure of `kind`, its reason on one "Error: " line.
  common::Result<> openReports(common::ErrKind kind, bool withWarning);
  // Closes the writers, removes reports that got no task, prints the task id.
  // The text `result` carries is printed first, so it comes before the task
  // id; a report that lost records is printed as an error, and `result`, when
  // it is a success, becomes UncompeletedError. Returns `result` bare.
  common::Result<> endLogger(common::Result<> result = {});
  // Creates the reports and opens their writers (InitializingError carrying
  // the reason when either fails), runs `action` (recording the end line when
  // `recordEndLine`), closes them; `action`'s result.
  common::Result<> ensureOutputAndStartLogger(const std::function<common::Result<>()>& action, bool recordEndLine);

  // Keeps the first warning of the run (any thread); cleared per run.
  void recordWarning(const std::string& warning);
  std::string firstWarning();
  // One warning of a task: logged at WARN, kept as the first, counted, and
  // `record` written to the warning report.
  void recordWarnMessage(const std::string& warning, const std::string& record);

  std::chrono::system_clock::time_point recordStart();
  int64_t recordEnd(std::chrono::system_clock::time_point start);
  void recordCnt();
  int64_t recordEndAndCnt(std::chrono::system_clock::time_point start);
  int64_t recordEndWithMetrics(std::chrono::system_clock::time_point start, int64_t tasks);
  // The transfer commands' forms ("V2" marks no newer version of the ones
  // above, only these commands): the warning count into the warning report,
  // the delete-phase counts, succeeded bytes and the transferred size in
  // the metrics.
  void recordCntV2();
  int64_t recordEndAndCntV2(std::chrono::system_clock::time_point start, int64_t succeedBytes, int64_t totalBytes);
  int64_t recordEndWithMetricsV2(std::chrono::system_clock::time_point start, int64_t tasks, int64_t succeedBytes,
                                 int64_t totalBytes);

  // The abort rule: failures past the fast-fail budget whose status is in
  // `statuses` abort the batch.
  void checkAbort(const ErrorInfo& error, const std::vector<int>& statuses);
  bool aborted() const { return abort_ == 1; }

  // Runs one task in mode 0 (single, printed), 1 (single, reported) or 2
  // (one of a batch: reported, costs counted, skipped once aborted).
  using TaskFn = std::function<common::Result<>()>;
  using ReportFn = std::function<void(int64_t cost, const common::Result<>& result)>;
  bool simpleAction(int mode, const std::function<void()>& recordAborted, const TaskFn& task,
                    const ReportFn& record, const ReportFn& print);

  std::string getTaskId() const override { return taskId; }
  void printTaskId() const override;

  progress::Context& counters() const { return env_.counters; }

  std::string succeedReportFile, failedReportFile, warningReportFile, taskId, outDir;
  std::unique_ptr<Recorder> succeedLogger = std::make_unique<NilRecorder>();
  std::unique_ptr<Recorder> failedLogger = std::make_unique<NilRecorder>();
  std::unique_ptr<Recorder> warningLogger = std::make_unique<NilRecorder>();
  std::atomic<int64_t> maxCost{-1}, minCost{9999999}, totalCost{0};
  bool forceRecord = false;
  bool autoCleanRecord = true;

 protected:
  // The fast-fail budget, read at the run's first failure.
  virtual int64_t fastFailThreshold() const { return env_.fastFailThreshold; }

 private:
  void printMetrics(int64_t cost, int64_t tasks, double tps, const std::string& transferred);

  ReportEnv env_;
  // Read from env_.config, or the run's own settings.
  RunSettings settings_;
  std::mutex warnMu_;
  std::string warn_;  // guarded by warnMu_
  std::atomic<int32_t> abort_{0};
  std::mutex budgetMu_;
  bool budgetArmed_ = false;  // guarded by budgetMu_
  int64_t budget_ = 0;        // guarded by budgetMu_
  int closerId_ = 0;
};

}  // namespace orvex::storagetool::framework
