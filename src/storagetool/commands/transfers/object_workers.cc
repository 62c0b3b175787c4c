/*
 * Queues jobs on a worker pool, each wrapped so that what it throws becomes a recorded failure of
 * its route.
 */
#include "storagetool/commands/transfers/object_workers.h"

#include <algorithm>
#include <any>

#include "storagetool/commands/transfers/cp_folders.h"

namespace orvex::storagetool::commands::transfers {

// A job count of 0 or less still gives one worker.
Workers::Workers(TransferRun& run, int jobs, long cacheCnt) : run_(run), pool_(std::max(jobs, 1), cacheCnt) {}

void Workers::run(std::string route, std::function<void()> job) {
  auto guarded = [this, route = std::move(route), job = std::move(job)] {
    concurrent::RunCatching(job, [&](const std::string& failure) {
      recordFailure(run_, route, transfer::TransferError::Plain(failure));
    });
  };
  if (!pool_.Submit([guarded]() -> std::any {
        guarded();
        return {};
      })) {
    // Runs in the caller's thread, which waits for it.
    guarded();
  }
}

}  // namespace orvex::storagetool::commands::transfers
