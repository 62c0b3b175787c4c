/*
 * Keeps two process-wide records for the interrupt watcher: a table of closers and the current
 * task recorder. Each has its own mutex, and commands register and withdraw entries while they
 * run.
 */
#include "storagetool/command/interrupt_closers.h"

#include <map>
#include <mutex>

namespace orvex::storagetool::command {
namespace {

struct Closers {
  std::mutex mu;
  int next = 0;
  std::map<int, std::function<void()>> all;
};
Closers& TheClosers() {
  static Closers* c = new Closers;  // used by the watcher until the process ends
  return *c;
}

}  // namespace

int AddInterruptCloser(std::function<void()> close) {
  Closers& c = TheClosers();
  std::lock_guard lock(c.mu);
  // Ids count up from 1, and the map is ordered by id, so closers run in the order they were
  // added.
  c.all[++c.next] = std::move(close);
  return c.next;
}

void RemoveInterruptCloser(int id) {
  Closers& c = TheClosers();
  std::lock_guard lock(c.mu);
  c.all.erase(id);
}

void RunInterruptClosers() {
  Closers& c = TheClosers();
  std::map<int, std::function<void()>> all;
  {
    std::lock_guard lock(c.mu);
    // Emptying the table under the lock makes each closer run once, even if this is called again.
    // The calls happen after the lock is released, so a closer may itself add or remove one
    // without deadlock.
    all.swap(c.all);
  }
  for (auto& [id, close] : all) close();
}

namespace {

struct Running {
  std::mutex mu;
  const TaskRecorder* recorder = nullptr;  // guarded by mu
};
Running& TheRunning() {
  static Running* r = new Running;  // used by the watcher until the process ends
  return *r;
}

}  // namespace

void SetInterruptRecorder(const TaskRecorder* recorder) {
  Running& r = TheRunning();
  std::lock_guard lock(r.mu);
  r.recorder = recorder;
}

void ForgetInterruptRecorder(const TaskRecorder* recorder) {
  Running& r = TheRunning();
  std::lock_guard lock(r.mu);
  // A recorder set later stays in place when an earlier one is forgotten.
  if (r.recorder == recorder) r.recorder = nullptr;
}

void WithInterruptRecorder(const std::function<void(const TaskRecorder&)>& fn) {
  Running& r = TheRunning();
  std::lock_guard lock(r.mu);
  // fn runs with the lock held, so ForgetInterruptRecorder waits until it returns. fn must not set
  // or forget a recorder itself, since the mutex is not recursive.
  if (r.recorder) fn(*r.recorder);
}

}  // namespace orvex::storagetool::command
