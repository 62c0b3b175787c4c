// The storage tool's worker pools behind one interface: RoutinePool keeps a
// bounded queue and up to a maximum of workers; NoChanPool never makes its
// caller wait (tasks that submit further tasks use it) and runs at most n
// tasks at once.
#pragma once

#include <any>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/errors.h"

namespace orvex::storagetool::concurrent {

// One unit of work; its result is any value (possibly empty).
using Task = std::function<std::any()>;

// What Get returns for a submitted task that threw: the failure's text.
struct PanicResult {
  std::string presult;
};

// The text of a failure that escaped a task: the exception's own, else
// "unknown failure". PanicResult carries the same text.
std::string PanicText(std::exception_ptr failure);

// Runs `body`; a failure escaping it goes to `onPanic` with its text. For
// callers that read no future: they count and record the failure as one of
// their own, where a PanicResult would be left unread.
template <class Body, class OnPanic>
void RunCatching(Body&& body, OnPanic&& onPanic) {
  try {
    body();
  } catch (...) {
    onPanic(PanicText(std::current_exception()));
  }
}

// The handle of a submitted task. Every Get returns the same value; the
// first waits until the task has run.
class Future {
 public:
  std::any Get();
  void Set(std::any value);

 private:
  std::mutex mu_;
  std::condition_variable ready_;
  std::optional<std::any> result_;
};

class Pool {
 public:
  virtual ~Pool() = default;

  int64_t AddCurrentWorkingCnt(int64_t delta) { return currentWorkingCnt_ += delta; }
  virtual int64_t AddMaxWorkerCnt(int64_t delta) = 0;
  int64_t AddWorkerCnt(int64_t delta) { return workerCnt_ += delta; }
  virtual void EnableAutoTune() = 0;
  // Fire and forget; an empty task is ignored. The caller counts and
  // records a failure of its task (RunCatching, ExecuteCatching); one that
  // escapes anyway ends only the task and is counted in GetEscapedCnt.
  virtual void Execute(Task task) = 0;
  void ExecuteFunc(std::function<void()> fn) {
    if (fn) Execute([fn = std::move(fn)]() -> std::any { fn(); return {}; });
  }
  int64_t GetCurrentWorkingCnt() const { return currentWorkingCnt_; }
  int64_t GetMaxWorkerCnt() const { return maxWorkerCnt_; }
  int64_t GetWorkerCnt() const { return workerCnt_; }
  // Fire-and-forget tasks that threw: a caller that failed to catch them.
  int64_t GetEscapedCnt() const { return escapedCnt_; }
  bool CompareAndSwapCurrentWorkingCnt(int64_t oldValue, int64_t newValue) {
    return currentWorkingCnt_.compare_exchange_strong(oldValue, newValue);
  }
  // Returns once every task handed over before it has finished.
  virtual void ShutDown() = 0;
  // Errors: "Task is nil" for an empty task; "RoutinePool is shutdown".
  virtual common::Result<std::shared_ptr<Future>> Submit(Task task) = 0;
  common::Result<std::shared_ptr<Future>> SubmitFunc(Task fn) {
    if (!fn) fn = [] { return std::any(); };
    return Submit(std::move(fn));
  }

 protected:
  // Runs a submitted task, turning an exception into a PanicResult.
  static void RunWithFuture(const Task& task, Future& future);
  // Runs a fire-and-forget task: what escapes it is counted, so it can end
  // neither the worker nor the process.
  void RunBare(const Task& task);

  std::atomic<int64_t> maxWorkerCnt_{0}, workerCnt_{0}, currentWorkingCnt_{0}, escapedCnt_{0};
  std::atomic<int32_t> isShutDown_{0};
};

// Fire and forget `body` on `pool`; a failure escaping it goes to `onPanic`
// with its text on the same worker, for the caller to count and record.
template <class Body, class OnPanic>
void ExecuteCatching(Pool& pool, Body body, OnPanic onPanic) {
  pool.ExecuteFunc([body = std::move(body), onPanic = std::move(onPanic)]() mutable { RunCatching(body, onPanic); });
}

// A pool of `workers` threads (the number of processors when 0 or less)
// whose queue holds `cacheCnt` waiting tasks (0 or less: hand to hand).
std::unique_ptr<Pool> NewRoutinePool(int workers, long cacheCnt);

// A pool that runs at most `n` tasks at once and queues the rest without
// making the caller wait.
std::unique_ptr<Pool> NewNochanPool(int n);

// RoutinePool only: Submit that gives up with "Submit task timeout" when the
// queue has no room within `millis` (0 or less: waits as Submit does).
common::Result<std::shared_ptr<Future>> SubmitWithTimeout(Pool& pool, Task task, int64_t millis);

}  // namespace orvex::storagetool::concurrent
