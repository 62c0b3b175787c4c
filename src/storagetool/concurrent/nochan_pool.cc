#include "storagetool/concurrent/nochan_pool.h"

namespace orvex::storagetool::concurrent {

NoChanPool::NoChanPool(int n) : limit_(n > 0 ? n : 1) { maxWorkerCnt_ += limit_; }

NoChanPool::~NoChanPool() {
  ShutDown();
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    changed_.notify_all();
  }
  for (std::thread& t : threads_) t.join();
}

void NoChanPool::Enqueue(Item item) {
  std::lock_guard lock(mu_);
  items_.push_back(std::move(item));
  ++unfinished_;
  // Idle threads that were woken but have not taken their item yet still
  // count as idle: a thread is added while the items outnumber them.
  if (int64_t(items_.size()) > idle_ && int(threads_.size()) < limit_) {
    threads_.emplace_back([this] { WorkLoop(); });
    ++workerCnt_;
  }
  changed_.notify_all();
}

void NoChanPool::Execute(Task task) {
  if (task) Enqueue(Item{std::move(task), nullptr});
}

common::Result<std::shared_ptr<Future>> NoChanPool::Submit(Task task) {
  if (!task) return common::Fail(common::CliErrorType{"Task is nil"});
  auto future = std::make_shared<Future>();
  Enqueue(Item{std::move(task), future});
  return future;
}

void NoChanPool::WorkLoop() {
  std::unique_lock lock(mu_);
  for (;;) {
    ++idle_;
    changed_.wait(lock, [&] { return stopping_ || !items_.empty(); });
    --idle_;
    if (items_.empty()) return;
    Item item = std::move(items_.front());
    items_.pop_front();
    lock.unlock();
    ++currentWorkingCnt_;
    if (item.future) {
      RunWithFuture(item.task, *item.future);
    } else {
      RunBare(item.task);
    }
    --currentWorkingCnt_;
    lock.lock();
    --unfinished_;
    changed_.notify_all();
  }
}

void NoChanPool::ShutDown() {
  int32_t running = 0;
  if (!isShutDown_.compare_exchange_strong(running, 1)) return;
  std::unique_lock lock(mu_);
  changed_.wait(lock, [&] { return unfinished_ == 0; });
}

std::unique_ptr<Pool> NewNochanPool(int n) { return std::make_unique<NoChanPool>(n); }

}  // namespace orvex::storagetool::concurrent
