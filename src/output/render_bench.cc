// Rendering time of answers with many rows, in every output form. Each
// benchmark runs at several row counts so that the fitted complexity shows
// whether the time grows linearly.
#include <benchmark/benchmark.h>

#include <string>

#include "common/console.h"
#include "common/run_flags.h"
#include "output/output.h"
#include "util/terminal_size.h"

namespace orvex::output {
namespace {

// Builds the same text for the same `rows`, so runs can be compared. Names are scattered rather
// than ascending (rows 0, 1 and 13 give node-0, node-7919 and node-2944) and repeat from row
// 100003 on; cpu cycles through 1, 2, 4 and 8. The note is written as a JSON escape, so decoding
// has a Han character to produce.
std::string Answer(int64_t rows) {
  std::string s = "{\"count\":" + std::to_string(rows) + ",\"servers\":[";
  for (int64_t i = 0; i < rows; ++i) {
    if (i) s += ',';
    s += "{\"id\":\"srv-" + std::to_string(100000 + i) + "\",\"name\":\"node-" + std::to_string(i * 7919 % 100003) +
         "\",\"status\":\"" + (i % 3 ? "ACTIVE" : "SHUTOFF") + "\",\"cpu\":" + std::to_string(1 << (i % 4)) +
         ",\"tags\":[\"env\",\"web\"],\"addr\":{\"ip\":\"10.0." + std::to_string(i % 256) + ".1\"},\"note\":\"\\u4e2d\"}";
  }
  return s + "]}";
}

config::OutputInfo RawInfo() {
  config::OutputInfo info;
  info.OutputFormat = "raw";
  info.TableColsKey = "cli-output-cols";
  info.TableRowsKey = "cli-output-rows";
  info.JsonFilterKey = "cli-json-filter";
  return info;
}

// The format goes into QueryOutput, while OutputFormat keeps the "raw" set by RawInfo.
config::OutputInfo QueryInfo(const char* format, const char* query) {
  config::OutputInfo info = RawInfo();
  info.QueryOutput = std::make_shared<config::Output>(config::Output{format, query, ""});
  return info;
}

// Reaches the table through Fields and FilterExpression, leaving QueryOutput unset.
config::OutputInfo RowsInfo() {
  config::OutputInfo info = RawInfo();
  info.OutputFormat = "table";
  info.Fields = {"No.", "id", "name", "status", "cpu"};
  info.FilterExpression = "servers";
  return info;
}

// The answer is built once, outside the timed loop. Warnings are off and the console is fixed at
// 160 columns, so the table layout does not depend on where the benchmark runs.
void Render(benchmark::State& state, const config::OutputInfo& info) {
  common::WarnMode = false;
  util::SetTerminalColumnsSource([] { return std::optional<int>(160); });
  const std::string answer = Answer(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    OutputText out = GetOutputStr(info, answer);
    if (out.err) state.SkipWithError(out.err->errMessage.c_str());
    bytes = out.text.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetComplexityN(state.range(0));
  // Throughput counts the bytes of the answer read, not of the text written, which output_MB
  // reports.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
  state.counters["answer_MB"] = static_cast<double>(answer.size()) / 1e6;
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_JsonRaw(benchmark::State& s) { Render(s, RawInfo()); }
void BM_JsonFilter(benchmark::State& s) {
  config::OutputInfo info = RawInfo();
  info.FilterExpression = "servers[*].id";
  Render(s, info);
}
void BM_JsonQuery(benchmark::State& s) { Render(s, QueryInfo("json", "servers[*].{id: id, name: name}")); }
void BM_TableRowsCols(benchmark::State& s) { Render(s, RowsInfo()); }
void BM_TableQuery(benchmark::State& s) { Render(s, QueryInfo("table", "servers[*].{id: id, name: name, cpu: cpu}")); }
void BM_Tsv(benchmark::State& s) { Render(s, QueryInfo("tsv", "servers")); }

// Written to follow "->". Each row count doubles the one before, so linear rendering should double
// the time too, which the oN fit checks.
#define ROWS Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
BENCHMARK(BM_JsonRaw)->ROWS;
BENCHMARK(BM_JsonFilter)->ROWS;
BENCHMARK(BM_JsonQuery)->ROWS;
BENCHMARK(BM_TableRowsCols)->ROWS;
BENCHMARK(BM_TableQuery)->ROWS;
BENCHMARK(BM_Tsv)->ROWS;
// A 20 MB answer (160,000 rows) as JSON and as a table.
BENCHMARK(BM_JsonRaw)->Name("BM_JsonRaw_20MB")->Arg(160000)->Unit(benchmark::kMillisecond);
// A single row count gives no curve to fit, hence no Complexity.
BENCHMARK(BM_TableRowsCols)->Name("BM_TableRowsCols_20MB")->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex::output
