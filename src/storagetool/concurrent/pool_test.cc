/*
 * Checks the pools through what their tasks can observe: how many run at once, how many have run
 * after ShutDown, and what a future or callback receives when one throws. Tasks report through
 * atomics, or locals under a mutex, captured by reference, so a test must call ShutDown, or wait
 * on a future, before those locals go out of scope. Where timing matters, a task is held on a flag
 * or a condition variable, which keeps a worker busy for as long as the test needs.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "storagetool/concurrent/nochan_pool.h"
#include "storagetool/concurrent/routine_pool.h"

namespace orvex::storagetool::concurrent {
namespace {

// Runs `tasks` sleeping tasks and returns the most that ran at the same time.
int64_t PeakConcurrency(Pool& pool, int tasks) {
  std::atomic<int64_t> running{0}, peak{0};
  for (int i = 0; i < tasks; ++i) {
    pool.ExecuteFunc([&] {
      int64_t now = ++running;
      int64_t seen = peak;
      // compare_exchange_weak stores the current peak into `seen` when it fails, so the loop ends
      // once this task has raised the peak or another has recorded at least as much. With now 3
      // and peak 1, the swap writes 3; if another task wrote 3 first, 3 > 3 ends the loop.
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
      // Without the pause a task could end before the next one starts, and the peak would stay at
      // 1 whatever the limit.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --running;
    });
  }
  // Must come before the return: the tasks hold references to `running` and `peak`, and the peak
  // is final only when the last one has ended.
  pool.ShutDown();
  return peak;
}

TEST(PoolTest, JobsRunningAtOnceNeverExceedTheLimit) {
  RoutinePool routine(3, 10);
  EXPECT_LE(PeakConcurrency(routine, 40), 3);
  NoChanPool nochan(2);
  EXPECT_LE(PeakConcurrency(nochan, 40), 2);
}

TEST(PoolTest, ShutDownWaitsForEveryQueuedTask) {
  // 0 hands each task straight to a waiting worker, 1 makes the producer wait often, and 1000
  // takes all 200 without waiting, which leaves ShutDown the most to drain.
  for (long cache : {0L, 1L, 1000L}) {
    RoutinePool pool(2, cache);
    std::atomic<int> done{0};
    for (int i = 0; i < 200; ++i) pool.ExecuteFunc([&] { ++done; });
    pool.ShutDown();
    EXPECT_EQ(done, 200) << "cache " << cache;
  }
}

TEST(PoolTest, SubmitErrorsAndResults) {
  RoutinePool pool(2, 4);
  auto f = pool.Submit([] { return std::any(42); });
  ASSERT_TRUE(f);
  EXPECT_EQ(std::any_cast<int>((*f)->Get()), 42);
  EXPECT_EQ(std::any_cast<int>((*f)->Get()), 42) << "a second Get returns the kept value";

  auto thrown = pool.Submit([]() -> std::any { throw std::runtime_error("boom"); });
  ASSERT_TRUE(thrown);
  // The exception is not rethrown by Get: it arrives as an ordinary value of type PanicResult, so
  // a caller has to look at the type held in the any.
  auto panic = std::any_cast<PanicResult>((*thrown)->Get());
  EXPECT_EQ(panic.presult, "boom");
  auto after = pool.Submit([] { return std::any(1); });
  ASSERT_TRUE(after) << "the pool keeps running after a task threw";
  EXPECT_EQ(std::any_cast<int>((*after)->Get()), 1);

  pool.ShutDown();
  // The empty task is checked before the shutdown flag, so it gets its own error even from a
  // closed pool.
  EXPECT_EQ(pool.Submit(Task{}).error().Error(), "Task is nil");
  EXPECT_EQ(pool.SubmitFunc([] { return std::any(); }).error().Error(), "RoutinePool is shutdown");
}

// A caller that reads no future words the failure as a future would hold it.
TEST(PoolTest, AnEscapedFailureHasOneTextForAFutureAndForRunCatching) {
  const struct {
    const char* name;
    std::function<void()> body;
    std::string text;
  } cases[] = {
      {"standard exception", [] { throw std::runtime_error("boom"); }, "boom"},
      {"out of memory", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
      {"anything else", [] { throw 7; }, "unknown failure"},
  };
  // With a single worker, each later case also shows that the throw before it did not end the
  // thread.
  RoutinePool pool(1, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Capturing `c` by reference holds because Get waits for the task within the same turn of the
    // loop.
    auto future = pool.Submit([&c]() -> std::any {
      c.body();
      return {};
    });
    ASSERT_TRUE(future);
    EXPECT_EQ(std::any_cast<PanicResult>((*future)->Get()).presult, c.text);
    std::vector<std::string> caught;
    RunCatching(c.body, [&](const std::string& text) { caught.push_back(text); });
    EXPECT_EQ(caught, std::vector<std::string>{c.text});
  }
  std::vector<std::string> none;
  RunCatching([] {}, [&](const std::string& text) { none.push_back(text); });
  EXPECT_TRUE(none.empty());
}

// A fire-and-forget task that throws ends neither its worker nor the
// process: the pool counts it and runs the rest; ExecuteCatching hands the
// failure to its caller instead.
TEST(PoolTest, AFireAndForgetTaskThatThrowsIsCountedAndTheOthersRun) {
  RoutinePool routine(2, 4);
  NoChanPool nochan(2);
  for (Pool* pool : {static_cast<Pool*>(&routine), static_cast<Pool*>(&nochan)}) {
    std::atomic<int> ran{0};
    std::mutex mu;
    std::vector<std::string> caught;
    for (int i = 0; i < 20; ++i) {
      pool->ExecuteFunc([&, i] {
        if (i % 5 == 0) throw std::bad_alloc();
        if (i % 5 == 1) throw 7;
        ++ran;
      });
    }
    ExecuteCatching(*pool, [] { throw std::runtime_error("page broke"); }, [&](const std::string& text) {
      std::lock_guard lock(mu);
      caught.push_back(text);
    });
    pool->ShutDown();
    // Of i = 0..19, four have i % 5 == 0 and four have i % 5 == 1, so 8 throw and 12 reach the
    // increment. The count stays at 8, not 9, because ExecuteCatching deals with "page broke"
    // before it can escape to the pool.
    EXPECT_EQ(ran, 12);
    EXPECT_EQ(pool->GetEscapedCnt(), 8);
    EXPECT_EQ(caught, std::vector<std::string>{"page broke"});
  }
}

TEST(PoolTest, WorkersAreAddedOnDemandAndNamedInOrder) {
  RoutinePool idle(8, 10);
  idle.ShutDown();
  EXPECT_EQ(idle.GetWorkerCnt(), 0) << "no task, no worker";

  // With no waiting room each hand-over needs a worker that is free. The tasks spin until
  // released, so the second and third can only be taken by new workers.
  RoutinePool pool(3, 0);
  std::atomic<bool> release{false};
  for (int i = 0; i < 3; ++i) pool.ExecuteFunc([&] { while (!release) std::this_thread::yield(); });
  // Read before ShutDown, which empties the map the names come from.
  auto names = pool.WorkerNames();
  EXPECT_EQ(names, (std::vector<std::string>{"woker-0", "woker-1", "woker-2"}));
  release = true;
  pool.ShutDown();

  RoutinePool machine(0, 1);
  EXPECT_EQ(machine.GetMaxWorkerCnt(), int64_t(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(PoolTest, SubmitWithTimeoutGivesUpWhenTheQueueStaysFull) {
  RoutinePool pool(1, 0);
  std::atomic<bool> release{false};
  // Occupies the only worker; with capacity 0 nothing can be queued, so the next submit has to
  // wait out its 30 ms.
  pool.ExecuteFunc([&] { while (!release) std::this_thread::yield(); });
  auto late = pool.SubmitWithTimeout([] { return std::any(); }, 30);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().Error(), "Submit task timeout");
  release = true;
  // 0 milliseconds means no deadline, not an immediate give-up: this call waits until the released
  // worker comes back for more.
  auto waits = pool.SubmitWithTimeout([] { return std::any(7); }, 0);
  ASSERT_TRUE(waits);
  EXPECT_EQ(std::any_cast<int>((*waits)->Get()), 7);
  pool.ShutDown();
}

TEST(PoolTest, NestedHandOverInsideTasksDoesNotBlock) {
  NoChanPool pool(1);
  std::atomic<int> done{0};
  // Each call above depth 6 hands over two more, so depths 0 to 6 give 1 + 2 + 4 + ... + 64 = 127
  // runs. If a hand-over waited for a free thread, the pool's only thread would wait for itself.
  std::function<void(int)> scan = [&](int depth) {
    ++done;
    if (depth < 6) {
      pool.ExecuteFunc([&, depth] { scan(depth + 1); });
      pool.ExecuteFunc([&, depth] { scan(depth + 1); });
    }
  };
  pool.ExecuteFunc([&] { scan(0); });
  while (done < 127) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Called only after all 127 have run, since until then running tasks still hand new ones to the
  // pool.
  pool.ShutDown();
  EXPECT_EQ(done, 127);
}

TEST(PoolTest, NoChanPoolRunsAsManyAtOnceAsItsSizeEvenWhenHandedOverInABurst) {
  NoChanPool pool(3);
  // A first task leaves an idle thread behind; the burst must not be
  // queued behind that one thread alone.
  pool.ExecuteFunc([] {});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::mutex mu;
  std::condition_variable all;
  int arrived = 0;
  std::atomic<int> together{0};
  for (int i = 0; i < 3; ++i) {
    pool.ExecuteFunc([&] {
      std::unique_lock lock(mu);
      ++arrived;
      all.notify_all();
      // Waiting releases `mu`, which lets the others arrive. If only two could run together, they
      // would sit here until the five seconds ran out, and `together` would end below 3.
      if (all.wait_for(lock, std::chrono::seconds(5), [&] { return arrived == 3; })) ++together;
    });
  }
  pool.ShutDown();
  EXPECT_EQ(together, 3);
}

}  // namespace
}  // namespace orvex::storagetool::concurrent
