#include "storagetool/concurrent/pool.h"

#include <exception>

namespace orvex::storagetool::concurrent {

std::any Future::Get() {
  std::unique_lock lock(mu_);
  ready_.wait(lock, [&] { return result_.has_value(); });
  return *result_;
}

void Future::Set(std::any value) {
  std::lock_guard lock(mu_);
  if (result_) return;
  result_ = std::move(value);
  ready_.notify_all();
}

void Pool::RunWithFuture(const Task& task, Future& future) {
  try {
    future.Set(task());
  } catch (const std::exception& e) {
    future.Set(PanicResult{e.what()});
  } catch (...) {
    future.Set(PanicResult{"unknown failure"});
  }
}

}  // namespace orvex::storagetool::concurrent
