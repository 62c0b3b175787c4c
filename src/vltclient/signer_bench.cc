// Signing cost of one request with 20 headers and 20 query parameters.
#include <benchmark/benchmark.h>

#include "vltclient/signer.h"

namespace orvex::vltclient {
namespace {

Config benchConfig(const char* signature) {
  Config c;
  c.endpoint = "https://vlt.example";
  c.signature = signature;
  c.maxRetryCount = c.maxRedirectCount = -1;
  (void)InitConfigWithDefault(c);
  return c;
}

void signRequest(benchmark::State& state, const char* signature) {
  Config conf = benchConfig(signature);
  SecurityHolder keys{"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "token"};
  HeaderMap base;
  QueryParams params;
  for (int i = 0; i < 20; ++i) {
    base["x-amz-meta-field" + std::to_string(i)] = {"value number " + std::to_string(i)};
    params["param" + std::to_string(i)] = "value " + std::to_string(i);
  }
  for (auto _ : state) {
    HeaderMap headers = base;
    auto url = DoAuth(conf, keys, "PUT", "bucket", "dir/object key.txt", params, headers, "");
    benchmark::DoNotOptimize(url);
  }
}

void BM_SignV4(benchmark::State& state) { signRequest(state, "v4"); }
void BM_SignV2(benchmark::State& state) { signRequest(state, "v2"); }
BENCHMARK(BM_SignV4);
BENCHMARK(BM_SignV2);

}  // namespace
}  // namespace orvex::vltclient
