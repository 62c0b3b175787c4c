// RoutinePool: a bounded queue served by workers that are added one per
// handed-over task up to the maximum.
#pragma once

#include <map>
#include <thread>

#include "storagetool/concurrent/pool.h"
#include "storagetool/concurrent/task_queue.h"

namespace orvex::storagetool::concurrent {

class RoutinePool : public Pool {
 public:
  RoutinePool(int workers, long cacheCnt);
  ~RoutinePool() override;

  int64_t AddMaxWorkerCnt(int64_t delta) override;
  void EnableAutoTune() override { autoTune_ = 1; }
  void Execute(Task task) override;
  void ShutDown() override;
  common::Result<std::shared_ptr<Future>> Submit(Task task) override;
  common::Result<std::shared_ptr<Future>> SubmitWithTimeout(Task task, int64_t millis);

  // The names of the workers started so far ("woker-0", ...).
  std::vector<std::string> WorkerNames();

 private:
  struct Item {
    Task task;
    std::shared_ptr<Future> future;  // empty for Execute
  };
  bool HandOver(Item item, std::optional<std::chrono::steady_clock::time_point> deadline);
  void AddWorker();
  void WorkLoop(const std::string& name);

  TaskQueue<Item> queue_;
  std::mutex workersMu_;
  std::map<std::string, std::thread> workers_;
  std::vector<std::string> retired_;
  std::atomic<int32_t> autoTune_{0};
};

}  // namespace orvex::storagetool::concurrent
