// A pool of -j workers for the per-object transfers of a tree or a list.
#pragma once

#include <algorithm>
#include <any>
#include <functional>

#include "storagetool/concurrent/routine_pool.h"

namespace orvex::storagetool::commands::transfers {

// Runs jobs on -j workers and waits for all of them.
class Workers {
 public:
  explicit Workers(int jobs) : pool_(std::max(jobs, 1), 1000000) {}
  void run(std::function<void()> job) {
    if (!pool_.Submit([job = std::move(job)]() -> std::any {
          job();
          return {};
        })) {
      job();
    }
  }
  void wait() { pool_.ShutDown(); }

 private:
  concurrent::RoutinePool pool_;
};

}  // namespace orvex::storagetool::commands::transfers
