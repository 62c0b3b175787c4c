// Filling the two dictionaries (once per run, on the start-up path) and one
// formatted lookup.
#include <benchmark/benchmark.h>

#include "common/messages.h"
#include "common/messages_groups.h"

namespace orvex::common {
namespace {

void BM_InitMsg(benchmark::State& state) {
  for (auto _ : state) {
    msg::Catalogue c;
    msg::initMsg(c);
    benchmark::DoNotOptimize(c.en.size());
  }
}
BENCHMARK(BM_InitMsg);

void BM_GetMessageWithTwoParam(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetMessageWithTwoParam("FILE_DOWNLOAD_INTERACTIVE_TIPS", "/home/u", "file.zip"));
  }
}
BENCHMARK(BM_GetMessageWithTwoParam);

}  // namespace
}  // namespace orvex::common
