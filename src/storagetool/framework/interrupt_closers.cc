#include "storagetool/framework/interrupt_closers.h"

#include <map>
#include <mutex>

namespace orvex::storagetool::framework {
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
  // Held while they run: an owner that removes its closer on the way out
  // waits until its writers are closed, never frees them under the closer.
  std::lock_guard lock(c.mu);
  std::map<int, std::function<void()>> all;
  all.swap(c.all);
  for (auto& [id, close] : all) close();
}

namespace {

struct Kept {
  std::mutex mu;
  std::shared_ptr<const TaskRecorder> recorder;  // guarded by mu
};
Kept& TheKept() {
  static Kept* k = new Kept;  // used by the watcher until the process ends
  return *k;
}

}  // namespace

void SetInterruptRecorder(std::shared_ptr<const TaskRecorder> recorder) {
  Kept& k = TheKept();
  std::lock_guard lock(k.mu);
  k.recorder = std::move(recorder);
}

void WithInterruptRecorder(const std::function<void(const TaskRecorder&)>& fn) {
  std::shared_ptr<const TaskRecorder> recorder;
  {
    Kept& k = TheKept();
    std::lock_guard lock(k.mu);
    recorder = k.recorder;
  }
  if (recorder) fn(*recorder);
}

}  // namespace orvex::storagetool::framework
