#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/task_options.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {

common::Result<> RecursiveCommand::recursiveAction(
    const Submitter& submitter, const std::function<void(const vltclient::Error&)>& onListError,
    const std::function<std::chrono::system_clock::time_point()>& recordStartFn, bool metrics) {
  const auto start = recordStartFn ? recordStartFn() : recordStart();
  jobs = CountOrConfigured(jobs, "defaultJobs");
  concurrent::RoutinePool pool(jobs, JobsCacheCount());
  auto bar = progress::NewBar(ConfigIsTrue("showProgressBar"), counters);
  bar->SetTemplate("{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}");
  // Without -f the bar waits for the listing, so prompts are not overdrawn.
  bool started = false;
  if (force) {
    bar->Start();
    started = true;
  }
  const Submitted submitted = submitter(pool, *bar);
  doLog(Level::INFO, fmt::format("Total number is [{}]", submitted.count));
  counters.TotalCount = submitted.count;
  bar->SetTotalCount(submitted.count);
  if (!started) bar->Start();
  pool.ShutDown();
  bar->WaitToFinished();
  if (metrics) {
    recordEndWithMetrics(start, submitted.count);
  } else {
    recordEndAndCnt(start);
  }
  if (submitted.listError) {
    if (onListError) onListError(*submitted.listError);
    return assist::FailNamed(common::ErrKind::Uncompleted);
  }
  if (counters.FailedCount >= 1) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

}  // namespace orvex::storagetool::command
