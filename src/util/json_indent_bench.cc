// Re-indenting speed of a large list answer, shown as it came: streamed
// (check, then write in pieces), streamed when checked as it arrived, and
// whole.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>

#include "util/json_indent.h"

namespace orvex::util {
namespace {

// About `mb` megabytes shaped like a server listing, with the separators
// of a typical JSON writer (", " and ": ").
std::string ListAnswer(int64_t mb) {
  std::string s = "{\"servers\": [";
  for (int64_t i = 0; s.size() < static_cast<size_t>(mb) << 20; ++i) {
    if (i) s += ", ";
    const std::string n = std::to_string(i * 7919 % 10000019);
    s += "{\"id\": \"srv-" + std::to_string(10000000 + i) + "\", \"name\": \"node-" + n + "\", \"zone\": \"z" +
         std::to_string(i % 4) + "\", \"size\": " + std::to_string(i * 31 % 1000000) + ", \"price\": " +
         std::to_string(i % 100) + ".25, \"status\": \"ACTIVE\", \"metadata\": {\"owner\": \"user" +
         std::to_string(i % 900) + "\", \"created\": " + std::to_string(1700000000 + i) + ", \"tags\": [\"t" +
         std::to_string(i % 40) + "\"]}}";
  }
  return s + "], \"count\": 1}";
}

// Takes every byte and keeps none.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_StreamPrettyJson(benchmark::State& state) {
  const std::string text = ListAnswer(state.range(0));
  Discard sink;
  std::ostream out(&sink);
  for (auto _ : state) benchmark::DoNotOptimize(StreamPrettyJson(text, &out));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StreamPrettyJson)->Arg(20)->Unit(benchmark::kMillisecond);

// The same text already checked as it arrived: only the layout pass.
void BM_StreamCheckedPrettyJson(benchmark::State& state) {
  const std::string text = ListAnswer(state.range(0));
  Discard sink;
  std::ostream out(&sink);
  for (auto _ : state) benchmark::DoNotOptimize(StreamPrettyJson(text, &out, true));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StreamCheckedPrettyJson)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_IndentJsonWhole(benchmark::State& state) {
  const std::string text = ListAnswer(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(IndentJson(text, "", "  "));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IndentJsonWhole)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex::util
