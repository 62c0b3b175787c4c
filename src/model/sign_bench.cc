// Cost of signing: a request with 50 query parameters, and one with a 5 MB
// body (hashed once), with both signature schemes.
#include <benchmark/benchmark.h>

#include <string>

#include "model/sign_aksk.h"
#include "model/sign_derived.h"

namespace orvex::model {
namespace {

// Names run from param_49 down to param_0, so the canonical query has real sorting to do, and the
// "%20" and "%2F" in each value give the escaping work.
HttpRequest fiftyParams() {
  std::string url = "https://cmp.example.com/v2/0123456789abcdef/servers/detail?";
  for (int i = 0; i < 50; ++i) {
    if (i) url += '&';
    url += "param_" + std::to_string(49 - i) + "=value%20" + std::to_string(i) + "%2Fx";
  }
  auto req = NewHttpRequest("GET", url);
  req->headers.Add("Content-Type", "application/json");
  req->headers.Add("X-Project-Id", "0123456789abcdef");
  return *req;
}

HttpRequest bigBody() {
  auto req = NewHttpRequest("PUT", "https://bkt.example.com/v1/upload", std::string(5 * 1024 * 1024, 'x'));
  req->headers.Add("Content-Type", "application/octet-stream");
  return *req;
}

void BM_SignAkSk50Params(benchmark::State& state) {
  const HttpRequest base = fiftyParams();
  Signer signer{"AKBENCH", "SKBENCHSECRET"};
  for (auto _ : state) {
    // Sign rewrites the query and adds headers, so each pass starts from a fresh copy; the copying
    // is part of the measured time.
    HttpRequest req = base;
    benchmark::DoNotOptimize(signer.Sign(req));
  }
}
BENCHMARK(BM_SignAkSk50Params);

// One request is reused, because copying 5 MB per pass would distort the result. Deleting the two
// headers that Sign sets returns it to its unsigned state.
void BM_SignAkSk5MBBody(benchmark::State& state) {
  HttpRequest req = bigBody();
  Signer signer{"AKBENCH", "SKBENCHSECRET"};
  for (auto _ : state) {
    req.headers.Del("X-Sdk-Date");
    req.headers.Del("Authorization");
    benchmark::DoNotOptimize(signer.Sign(req));
  }
  // Counts body bytes only, 5,242,880 per pass, to report throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(req.body.size()));
}
BENCHMARK(BM_SignAkSk5MBBody);

void BM_SignDerived50Params(benchmark::State& state) {
  const HttpRequest base = fiftyParams();
  for (auto _ : state) {
    // The copy drops the date and Authorization set by the pass before.
    HttpRequest req = base;
    benchmark::DoNotOptimize(signDerivedAKSK(req, "AKBENCH", "SKBENCHSECRET", "", "telvo", "cn-north-4"));
  }
}
BENCHMARK(BM_SignDerived50Params);

void BM_SignDerived5MBBody(benchmark::State& state) {
  HttpRequest req = bigBody();
  for (auto _ : state) {
    // Only the date is deleted here, since signDerivedAKSK removes an old Authorization itself.
    req.headers.Del("X-Sdk-Date");
    benchmark::DoNotOptimize(signDerivedAKSK(req, "AKBENCH", "SKBENCHSECRET", "", "telvo", "cn-north-4"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(req.body.size()));
}
BENCHMARK(BM_SignDerived5MBBody);

}  // namespace
}  // namespace orvex::model
