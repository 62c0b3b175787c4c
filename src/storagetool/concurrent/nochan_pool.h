// NoChanPool: hand-over never waits; at most n tasks run at once, the rest
// wait in an unbounded queue served by n threads started on demand.
#pragma once

#include <deque>
#include <thread>
#include <vector>

#include "storagetool/concurrent/pool.h"

namespace orvex::storagetool::concurrent {

class NoChanPool : public Pool {
 public:
  explicit NoChanPool(int n);
  ~NoChanPool() override;

  int64_t AddMaxWorkerCnt(int64_t delta) override { return maxWorkerCnt_ += delta; }
  void EnableAutoTune() override {}
  void Execute(Task task) override;
  void ShutDown() override;
  common::Result<std::shared_ptr<Future>> Submit(Task task) override;

 private:
  struct Item {
    Task task;
    std::shared_ptr<Future> future;
  };
  void Enqueue(Item item);
  void WorkLoop();

  const int limit_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<Item> items_;
  std::vector<std::thread> threads_;
  int idle_ = 0;
  int64_t unfinished_ = 0;
  bool stopping_ = false;
};

}  // namespace orvex::storagetool::concurrent
