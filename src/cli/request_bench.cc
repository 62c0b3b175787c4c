// Assembling (and signing) the request of a call with 50 typed parameters:
// 5 in the path, 15 in the query, 10 headers and 20 in the body.
#include <benchmark/benchmark.h>

#include "cli/header_cookie.h"
#include "cli/param_filing.h"
#include "cli/prepare_call.h"
#include "common/console.h"
#include "model/context.h"
#include "model/sign_aksk.h"

namespace orvex::cli {
namespace {

common::InnerParam Api(std::vector<std::string> name, std::string position, std::string type = "string") {
  common::InnerParam p;
  p.Name = std::move(name);
  p.Position = std::move(position);
  p.ParamType = std::move(type);
  p.Minimum = common::kNoMinimum;
  p.Maximum = common::kNoMaximum;
  return p;
}

struct Fixture {
  std::vector<common::InnerParam> params;
  std::vector<std::pair<std::string, std::string>> typed;
  model::CLIRequest request;

  Fixture() {
    std::string path = "/v2";
    for (int i = 0; i < 5; ++i) {
      const std::string n = "p" + std::to_string(i);
      params.push_back(Api({n}, "path"));
      typed.emplace_back(n, "value-" + n);
      path += "/{{" + n + "}}";
    }
    for (int i = 0; i < 13; ++i) {
      const std::string n = "q" + std::to_string(i);
      auto p = Api({n}, "query", i % 3 ? "string" : "integer");
      p.MaxLength = 64;
      params.push_back(p);
      typed.emplace_back(n, i % 3 ? "text with blanks & signs " + n : std::to_string(i * 7));
    }
    auto ids = Api({"ids", "[N]"}, "query", "array<string>");
    ids.CollectionFormat = "csv";
    params.push_back(ids);
    typed.emplace_back("ids.1", "a");
    typed.emplace_back("ids.2", "b");
    for (int i = 0; i < 10; ++i) {
      const std::string n = "X-Header-" + std::to_string(i);
      params.push_back(Api({n}, "header"));
      typed.emplace_back(n, "h" + std::to_string(i));
    }
    params.push_back(Api({"servers", "[N]", "name"}, "body"));
    params.push_back(Api({"servers", "[N]", "size"}, "body", "integer"));
    for (int i = 1; i <= 5; ++i) {
      typed.emplace_back("servers." + std::to_string(i) + ".name", "srv" + std::to_string(i));
      typed.emplace_back("servers." + std::to_string(i) + ".size", std::to_string(i * 10));
    }
    for (int i = 0; i < 10; ++i) {
      const std::string n = "b" + std::to_string(i);
      params.push_back(Api({"spec", n}, "body", i % 2 ? "boolean" : "string"));
      typed.emplace_back("spec." + n, i % 2 ? "true" : "v\\" + n);
    }
    request.Path = path;
    request.Method = "post";
    request.HasBodyParams = true;
    request.XApiExplorerAuth = true;
    request.HostList = {"cmp.region-1.example.com"};
  }

  std::shared_ptr<model::Context> NewCall() const {
    auto ctx = model::NewContext();
    ctx->Command->Params = params;
    ctx->Command->Request = request;
    ctx->Command->Profile = std::make_shared<config::Profile>("default");
    ctx->Command->Profile->AuthMode = "token";
    for (const auto& [k, v] : typed) ctx->InputParams[k] = common::MakeInputParam(v);
    return ctx;
  }
};

const Fixture& TheFixture() {
  static const Fixture f;
  return f;
}

model::CLIRequest Assemble(model::Context& ctx) {
  common::InputParam region;
  region.Value = "region-1";
  if (!TransformInputParams(ctx)) std::abort();
  auto req = constructCLIRequest(ctx, region);
  if (!req) std::abort();
  return std::move(*req);
}

void BM_AssembleRequest50Params(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) {
    auto ctx = f.NewCall();
    benchmark::DoNotOptimize(Assemble(*ctx));
  }
}
BENCHMARK(BM_AssembleRequest50Params);

void BM_AssembleAndSignRequest50Params(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const model::Signer signer("AKEXAMPLE0123456789", "SKEXAMPLEsecretkey0123456789abcdefghijkl");
  for (auto _ : state) {
    auto ctx = f.NewCall();
    model::CLIRequest req = Assemble(*ctx);
    auto http = model::NewHttpRequest("POST", req.Scheme + "://" + req.HostList[0] + req.Path + req.Query, req.Body.data);
    if (!http) std::abort();
    buildReqCookies(req.Cookie, *http);
    buildReqContentType(req, *http);
    addHeaderParams(req, *http);
    if (!signer.Sign(*http)) std::abort();
    benchmark::DoNotOptimize(http->headers.Get("Authorization"));
  }
}
BENCHMARK(BM_AssembleAndSignRequest50Params);

}  // namespace
}  // namespace orvex::cli
