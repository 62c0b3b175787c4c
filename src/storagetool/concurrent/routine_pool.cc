/*
 * Runs tasks on threads started on demand. Execute and the submit calls meet in HandOver, which
 * adds a worker while the maximum allows and then pushes to the queue; WorkLoop pops items and
 * runs them with or without a future. ShutDown closes the queue, lets the workers drain it and
 * joins them.
 */
#include "storagetool/concurrent/routine_pool.h"

#include <fmt/format.h>

namespace orvex::storagetool::concurrent {

RoutinePool::RoutinePool(int workers, long cacheCnt) : queue_(cacheCnt) {
  // hardware_concurrency may return 0 when the number is unknown; the max keeps at least one
  // worker.
  maxWorkerCnt_ = workers > 0 ? workers : int64_t(std::max(1u, std::thread::hardware_concurrency()));
}

RoutinePool::~RoutinePool() { ShutDown(); }

int64_t RoutinePool::AddMaxWorkerCnt(int64_t delta) {
  if (autoTune_ != 1) return maxWorkerCnt_;
  return maxWorkerCnt_ += delta;
}

void RoutinePool::AddWorker() {
  std::lock_guard lock(workersMu_);
  // HandOver compares the counts without the lock, so two callers can both see room for one last
  // worker; this second check lets only one of them start it.
  if (workerCnt_ >= maxWorkerCnt_) return;
  // Retired workers keep their entry in the map, so its size gives an unused number while the pool
  // is open.
  std::string name = fmt::format("woker-{}", workers_.size());
  ++workerCnt_;
  workers_.emplace(name, std::thread([this, name] { WorkLoop(name); }));
}

bool RoutinePool::HandOver(Item item, std::optional<std::chrono::steady_clock::time_point> deadline) {
  // The worker has to exist before the push: with capacity 0, Push waits for a consumer, and the
  // first task would otherwise wait for one that nobody starts.
  if (workerCnt_ < maxWorkerCnt_) AddWorker();
  return queue_.Push(std::move(item), deadline);
}

void RoutinePool::Execute(Task task) {
  if (!task) return;
  HandOver(Item{std::move(task), nullptr}, std::nullopt);
}

common::Result<std::shared_ptr<Future>> RoutinePool::Submit(Task task) { return SubmitWithTimeout(std::move(task), 0); }

common::Result<std::shared_ptr<Future>> RoutinePool::SubmitWithTimeout(Task task, int64_t millis) {
  if (!task) return common::Fail(common::CliErrorType{"Task is nil"});
  if (isShutDown_ == 1) return common::Fail(common::CliErrorType{"RoutinePool is shutdown"});
  auto future = std::make_shared<Future>();
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (millis > 0) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  if (!HandOver(Item{std::move(task), future}, deadline)) {
    return common::Fail(common::CliErrorType{"Submit task timeout"});
  }
  return future;
}

void RoutinePool::WorkLoop(const std::string& name) {
  while (std::optional<Item> item = queue_.Pop()) {
    ++currentWorkingCnt_;
    if (item->future) {
      RunWithFuture(item->task, *item->future);
    } else {
      RunBare(item->task);
    }
    --currentWorkingCnt_;
    if (autoTune_ == 1) {
      int64_t count = workerCnt_;
      // Each worker that leaves takes exactly one off the count. With 5 workers and a maximum of
      // 4, two may both read 5, but only one swaps it to 4 and returns; the other carries on and
      // compares again after its next task.
      if (maxWorkerCnt_ < count && workerCnt_.compare_exchange_strong(count, count - 1)) {
        std::lock_guard lock(workersMu_);
        retired_.push_back(name);
        return;
      }
    }
  }
}

void RoutinePool::ShutDown() {
  int32_t running = 0;
  if (!isShutDown_.compare_exchange_strong(running, 1)) return;
  queue_.Close();
  std::map<std::string, std::thread> workers;
  {
    // The threads are moved out and joined without the lock, because a retiring worker takes
    // workersMu_ in WorkLoop and a join under it would never end.
    std::lock_guard lock(workersMu_);
    workers.swap(workers_);
  }
  for (auto& [name, thread] : workers) thread.join();
}

std::vector<std::string> RoutinePool::WorkerNames() {
  std::lock_guard lock(workersMu_);
  std::vector<std::string> names;
  for (const auto& [name, thread] : workers_) names.push_back(name);
  return names;
}

std::unique_ptr<Pool> NewRoutinePool(int workers, long cacheCnt) {
  return std::make_unique<RoutinePool>(workers, cacheCnt);
}

common::Result<std::shared_ptr<Future>> SubmitWithTimeout(Pool& pool, Task task, int64_t millis) {
  // Only a RoutinePool honours `millis`; for another pool it is dropped and Submit decides how
  // long to wait.
  if (auto* routine = dynamic_cast<RoutinePool*>(&pool)) return routine->SubmitWithTimeout(std::move(task), millis);
  return pool.Submit(std::move(task));
}

}  // namespace orvex::storagetool::concurrent
