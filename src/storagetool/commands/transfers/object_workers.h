// A pool of -j workers for the per-object transfers of a tree or a list,
// the per-object moves of mv -r, and the recovered tasks of cp -recover.
#pragma once

#include <functional>
#include <string>

#include "storagetool/concurrent/routine_pool.h"

namespace orvex::storagetool::commands::transfers {

struct TransferRun;

// Runs jobs on -j workers and waits for all of them. A job records and
// counts its own outcome; one that throws instead (out of memory, say) is
// recorded and counted as a failure of its route, so the run cannot end as
// done without it.
class Workers {
 public:
  // At most `cacheCnt` jobs wait for a worker.
  Workers(TransferRun& run, int jobs, long cacheCnt = 1000000);
  // On a worker, or here when the pool refuses the job.
  void run(std::string route, std::function<void()> job);
  void wait() { pool_.ShutDown(); }

 private:
  TransferRun& run_;
  concurrent::RoutinePool pool_;
};

}  // namespace orvex::storagetool::commands::transfers
