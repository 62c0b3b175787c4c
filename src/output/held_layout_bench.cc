// Holding and writing a large query result laid out compactly: an element
// of three short strings that stand in the answer's text, as
// `servers[*].{n: name, z: zone, m: metadata.owner}` gives.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>

#include "output/held_layout.h"

namespace orvex::output {
namespace {

class Discard : public std::streambuf {
 protected:
  // Returning the character rather than end-of-file reports success, so a stream over this buffer
  // never turns bad while its bytes are dropped.
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct Answer {
  std::string text;
  // Positions rather than views are recorded because text is still growing, and growth can move
  // its bytes.
  std::vector<size_t> names, owners;
  explicit Answer(int64_t elements) {
    for (int64_t i = 0; i < elements; ++i) {
      text += R"({"id": "srv-)" + std::to_string(i) + R"(", "name": ")";
      names.push_back(text.size());
      // The widths are fixed so that Fill can cut by offset: the remainder is below 9000000, so
      // the number has 7 digits and the name 12 characters.
      text += "node-" + std::to_string(1000000 + i * 7919 % 9000000) + R"(", "zone": "z1", "metadata": {"owner": "user)" +
              std::to_string(100 + i % 900) + R"("}}, )";
      // Twelve back from the end is the owner's start: 7 characters such as user100, then the 5 of
      // the closing quote, braces, comma and blank.
      owners.push_back(text.size() - 12);
    }
  }
};

void Fill(HeldLayout& held, const Answer& a, std::string& skeleton) {
  const std::string_view t(a.text);
  for (size_t i = 0; i < a.names.size(); ++i) {
    const size_t at = a.names[i];
    skeleton.assign(",\n  {\n    \"m\": \"");
    skeleton += '\0';
    held.Value(t.substr(a.owners[i], 7));
    skeleton += "\",\n    \"n\": \"";
    skeleton += '\0';
    held.Value(t.substr(at, 12));
    skeleton += "\",\n    \"z\": \"";
    skeleton += '\0';
    // The name's 12 characters and the 12 of the punctuation and key after it put the zone 24 past
    // the name.
    held.Value(t.substr(at + 24, 2));
    skeleton += "\"\n  }";
    held.Commit(skeleton);
  }
}

void BM_HeldLayoutFill(benchmark::State& s) {
  const Answer a(s.range(0));
  std::string skeleton;
  for (auto _ : s) {
    HeldLayout held(a.text);
    Fill(held, a, skeleton);
    benchmark::DoNotOptimize(held.HeldBytes());
  }
}

void BM_HeldLayoutWrite(benchmark::State& s) {
  const Answer a(s.range(0));
  std::string skeleton;
  Discard discard;
  std::ostream out(&discard);
  for (auto _ : s) {
    // WriteTo empties the layout, so each round needs a new one, filled with the clock stopped.
    s.PauseTiming();
    HeldLayout held(a.text);
    Fill(held, a, skeleton);
    s.ResumeTiming();
    held.WriteTo(&out, '[');
  }
}

BENCHMARK(BM_HeldLayoutFill)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldLayoutWrite)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex::output
