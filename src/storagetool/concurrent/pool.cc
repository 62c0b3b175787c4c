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

std::string PanicText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

void Pool::RunWithFuture(const Task& task, Future& future) {
  try {
    future.Set(task());
  } catch (...) {
    future.Set(PanicResult{PanicText(std::current_exception())});
  }
}

void Pool::RunBare(const Task& task) {
  try {
    task();
  } catch (...) {
    ++escapedCnt_;
  }
}

}  // namespace orvex::storagetool::concurrent
