// Parsing a generated swagger 2 document of about 5 MB: one operation whose
// body refers to N "operation" schemas, each nested five levels deep (objects,
// arrays of objects, maps, allOf, enumerations). The argument is N; time per
// byte should stay flat as N doubles.
#include <benchmark/benchmark.h>

#include <string>

#include "resource/definition_parser.h"

namespace {

// A description of realistic length.
const std::string kText(190, 'd');

// Returns three members of "definitions" for number i, joined by commas but with none in front, so
// the caller must supply the separator. Op refers to its own Spec through allOf and its own Item
// through array items. No definition is referenced twice, so the parser's work follows N instead
// of multiplying through shared definitions.
std::string operationSchema(int i) {
  std::string n = std::to_string(i);
  // Starts with a comma, so it can only be spliced in after an existing member of an object. Each
  // copy is 207 bytes (16 before the text, 190 of text, one closing quote) and six copies go into
  // each operation, about 1.2 KB.
  std::string d = R"(,"description":")" + kText + R"(")";
  return R"("Op)" + n + R"(":{"type":"object","required":["name"],"properties":{
    "name":{"type":"string","maxLength":64,"description":"name of item )" + n + R"("},
    "count":{"type":"integer","minimum":0,"maximum":1000,"default":1)" + d + R"(},
    "mode":{"type":"string","enum":["fast","safe","slow"])" + d + R"(},
    "tags":{"type":"array","items":{"type":"string"},"maxItems":20)" + d + R"(},
    "labels":{"type":"object","additionalProperties":{"type":"string"}},
    "spec":{"allOf":[{"$ref":"#/definitions/Spec)" + n + R"("},{"type":"object","properties":{"note":{"type":"string"}}}]},
    "items":{"type":"array","items":{"$ref":"#/definitions/Item)" + n + R"("}}}},
  "Spec)" + n + R"(":{"type":"object","properties":{
    "cpu":{"type":"integer","description":"cores"},"memory":{"type":"integer","description":"MiB"},
    "disks":{"type":"array","items":{"type":"object","properties":{
      "size":{"type":"integer")" + d + R"(},"kind":{"type":"string","enum":["ssd","hdd"]},
      "extra":{"type":"object","properties":{"iops":{"type":"integer"},"throughput":{"type":"integer"}}}}}}}},
  "Item)" + n + R"(":{"type":"object","properties":{
    "key":{"type":"string","pattern":"^[a-z]+$")" + d + R"(},"value":{"type":"string","x-obfuscated":true)" + d + R"(},
    "matrix":{"type":"array","items":{"type":"array","items":{"type":"number"}}}}})";
}

// Builds two strings in one pass: the properties of Root, and the definitions they point at. Root
// is written first in "definitions", which is why each appended group begins with a comma. With 0
// operations both lists are empty and the text is still valid JSON.
std::string document(int operations) {
  std::string root = R"("Root":{"type":"object","properties":{)";
  std::string defs;
  for (int i = 0; i < operations; ++i) {
    if (i) root += ",";
    root += R"("op)" + std::to_string(i) + R"(":{"$ref":"#/definitions/Op)" + std::to_string(i) + R"("})";
    defs += "," + operationSchema(i);
  }
  root += "}}";
  // The raw string keeps the backslashes, so "consumes" reaches the parser as a text that itself
  // holds a JSON list, not as a list.
  return R"({"name":"Bench","consumes":"[\"application/json\"]","paths":{"/v1/{project_id}/items":{"post":{
    "description":"bench","parameters":[
      {"name":"project_id","in":"path","type":"string","required":true},
      {"name":"limit","in":"query","type":"integer"},
      {"name":"ids","in":"query","type":"array","items":{"type":"string"}},
      {"name":"body","in":"body","schema":{"$ref":"#/definitions/Root"}}]}}},
    "definitions":{)" +
         root + defs + "}}";
}

// The document is built before the loop, so generating it is not timed. The result is destroyed
// inside each iteration, so freeing it is.
void BM_ParseSwagger2(benchmark::State& state) {
  const std::string doc = document(static_cast<int>(state.range(0)));
  size_t params = 0;
  for (auto _ : state) {
    auto def = orvex::resource::parseApiDetailsData(doc);
    if (!def) {
      // A failed parse marks the run as an error and leaves before the counters are set, so no
      // throughput is reported for it.
      state.SkipWithError(def.error().errMessage.c_str());
      return;
    }
    params = def->Params.size();
    benchmark::DoNotOptimize(def);
  }
  // The total over all iterations, from which the library derives bytes per second; that rate
  // should stay level from one argument to the next.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
  state.counters["doc_bytes"] = static_cast<double>(doc.size());
  state.counters["params"] = static_cast<double>(params);
}
BENCHMARK(BM_ParseSwagger2)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
