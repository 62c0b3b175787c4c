// Filters and worker pool of a batch: 100,000 local files walked with
// include and exclude patterns, one trivial job per file at -j 64; and
// 100,000 jobs alone. Peak memory (VmHWM) is reported: it must not grow
// with the number of files, since the pool's queue bounds what waits.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "storagetool/framework/object_filter.h"
#include "storagetool/concurrent/routine_pool.h"

namespace fs = std::filesystem;

namespace orvex::storagetool::framework {
namespace {

int64_t PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
  }
  return 0;
}

const fs::path& Tree() {
  static const fs::path root = [] {
    fs::path r = fs::temp_directory_path() / "orvex-bench-walk";
    if (!fs::exists(r / "done")) {
      fs::remove_all(r);
      for (int d = 0; d < 100; ++d) {
        fs::create_directories(r / std::to_string(d));
        for (int f = 0; f < 1000; ++f) {
          const char* ext = f % 3 == 0 ? ".log" : f % 3 == 1 ? ".txt" : ".bin";
          std::ofstream(r / std::to_string(d) / ("file" + std::to_string(f) + ext));
        }
      }
      std::ofstream(r / "done");
    }
    return r;
  }();
  return root;
}

void BM_WalkWithFilters(benchmark::State& state) {
  const fs::path& root = Tree();
  const ObjectFilter filter = *ObjectFilter::From({.includes = {"*.txt", "*.log"}, .excludes = {"*/9?/*", "*file1??.*"}});
  int64_t matched = 0;
  for (auto _ : state) {
    concurrent::RoutinePool pool(64, 1000);
    std::atomic<int64_t> done{0};
    matched = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string path = entry.path().string();
      if (filter.matchExclude(path) || !filter.matchInclude(path)) continue;
      ++matched;
      pool.ExecuteFunc([&done] { ++done; });
    }
    pool.ShutDown();
    benchmark::DoNotOptimize(done.load());
  }
  state.counters["files_matched"] = double(matched);
  state.counters["peak_KiB"] = double(PeakKiB());
}
BENCHMARK(BM_WalkWithFilters)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrivialJobs(benchmark::State& state) {
  const int jobs = int(state.range(0));
  for (auto _ : state) {
    concurrent::RoutinePool pool(64, 1000);
    std::atomic<int64_t> done{0};
    for (int i = 0; i < jobs; ++i) pool.ExecuteFunc([&done] { ++done; });
    pool.ShutDown();
    benchmark::DoNotOptimize(done.load());
  }
  state.SetItemsProcessed(state.iterations() * jobs);
  state.counters["peak_KiB"] = double(PeakKiB());
}
BENCHMARK(BM_TrivialJobs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orvex::storagetool::framework
