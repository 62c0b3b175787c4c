#include "clusteraccess/rest/request.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "clusteraccess/rest/result.h"
#include "common/test_support.h"
#include "model/fake_http_client.h"
#include "util/log.h"

namespace orvex::clusteraccess::rest {
namespace {

using model::FakeHttpClient;

struct Fixture {
  std::shared_ptr<FakeHttpClient::Script> script = std::make_shared<FakeHttpClient::Script>();
  FakeHttpClient client{script, {}};
  RESTClient rest{"https://qke.r1.example.test/base?dropped=1", &client, nullptr};
};

class CodeDecoder : public ErrorDecoder {
 public:
  std::pair<std::string, std::string> Decode(std::string_view body) const override {
    return {"code:" + std::string(body.substr(0, 2)), "msg"};
  }
};

TEST(RequestTest, BuildsAddressQueryAndHeaders) {
  Fixture f;
  Request r = f.rest.NewRequest();
  r.WithMethod("GET")
      .WithPath("/p/{id}/x/{id}")
      .WithPathParam("id", "c1")
      .WithQueryParam("b", "x y")
      .WithQueryParam("b", "2")
      .WithQueryParam("a", "1")
      .WithQueryParam("empty", "")
      .SetQueryParam("s", "")
      .WithHeader("content-type", {"a"})
      .WithHeader("Content-Type", {"application/json"})
      .WithHeader("X-Gone", {"v"})
      .WithHeader("X-Gone", {});
  auto url = r.URL();
  ASSERT_TRUE(url);
  EXPECT_EQ(url->String(), "https://qke.r1.example.test/base/p/c1/x/c1?a=1&b=x+y&b=2");
  Result res;
  ASSERT_TRUE(res.PerformRequest(r, nullptr));
  ASSERT_EQ(f.script->requests.size(), 1u);
  const model::HttpRequest& sent = f.script->requests[0];
  EXPECT_EQ(sent.headers.Values("Content-Type"), std::vector<std::string>{"application/json"});
  EXPECT_FALSE(sent.headers.Has("X-Gone"));
  EXPECT_EQ(sent.body, "");
}

TEST(RequestTest, BodyIsJsonWithLineFeed) {
  Fixture f;
  Request r = f.rest.NewRequest("POST", "/x", nlohmann::json{{"a", "<&>"}});
  ASSERT_TRUE(r.Do());
  EXPECT_EQ(f.script->requests[0].body, "{\"a\":\"\\u003c\\u0026\\u003e\"}\n");
}

TEST(RequestTest, FailuresBecomeOneErrorText) {
  struct Case {
    int status;
    std::string body;
    std::string requestId;
    std::string want;
  } cases[] = {
      {404, R"({"errorCode":"X"})", "rid-1",
       R"(unexpected response code [404] when accessing [GET https://qke.r1.example.test/base/c] in request [rid-1], response body: [{"errorCode":"X"}])"},
      {500, "", "", "unexpected response code [500] when accessing [GET https://qke.r1.example.test/base/c] in request [], response body: []"},
  };
  for (const Case& c : cases) {
    Fixture f;
    auto resp = FakeHttpClient::Response(c.status, c.body);
    if (!c.requestId.empty()) resp.headers.Set("X-Request-Id", c.requestId);
    f.script->outcomes.push_back(resp);
    Request r = f.rest.NewRequest("GET", "/c", std::nullopt);
    Result res;
    CodeDecoder dec;
    auto out = res.PerformRequest(r, &dec);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().Error(), c.want);
    EXPECT_EQ(res.StatusCode, c.status);
    EXPECT_EQ(res.RequestID, c.requestId);
    EXPECT_EQ(res.ErrorCode, "code:" + c.body.substr(0, 2));
  }
}

TEST(RequestTest, SendAndAuthFailuresAreWrapped) {
  Fixture f;
  f.script->outcomes.push_back(FakeHttpClient::Failure(model::TransportErrorKind::ConnectRefused, "refused"));
  Request r = f.rest.NewRequest("GET", "/c", std::nullopt);
  auto out = r.Do();
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().Error(), "send request error: Get \"https://h.example/p\": refused");

  Request bad = f.rest.NewRequest("GET", "/c", std::nullopt);
  Request broken(&f.client, nullptr, "no scheme");
  broken.WithMethod("GET");
  EXPECT_FALSE(broken.Do());
}

TEST(RequestTest, RetriesUntilDoneWithBackoff) {
  static std::vector<std::chrono::nanoseconds> sleeps;
  sleeps.clear();
  SetSleepForTest([](std::chrono::nanoseconds d) { sleeps.push_back(d); });
  Fixture f;
  f.script->outcomes.push_back(FakeHttpClient::Response(503));
  f.script->outcomes.push_back(FakeHttpClient::Response(503));
  f.script->outcomes.push_back(FakeHttpClient::Response(200));
  Request r = f.rest.NewRequest("GET", "/c", std::nullopt);
  r.WithBackoff({std::chrono::milliseconds(10), 2.0, 0.0, 5, std::chrono::milliseconds(15)})
      .WithRetry([](const model::HttpResponse* resp, const common::CliErrorType*) {
        return std::make_pair(resp != nullptr && resp->statusCode == 200, std::optional<common::CliErrorType>());
      });
  auto out = r.Do();
  SetSleepForTest(nullptr);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->statusCode, 200);
  EXPECT_EQ(f.script->requests.size(), 3u);
  EXPECT_EQ(sleeps, (std::vector<std::chrono::nanoseconds>{std::chrono::milliseconds(10),
                                                            std::chrono::milliseconds(15)}));
}

TEST(RequestTest, RunningOutOfStepsGivesTheLastAnswer) {
  SetSleepForTest([](std::chrono::nanoseconds) {});
  Fixture f;
  for (int i = 0; i < 5; ++i) f.script->outcomes.push_back(FakeHttpClient::Response(500 + i));
  Request r = f.rest.NewRequest("GET", "/c", std::nullopt);
  r.WithRetry([](const model::HttpResponse*, const common::CliErrorType*) {
    return std::make_pair(false, std::optional<common::CliErrorType>());
  });
  auto out = r.Do();
  SetSleepForTest(nullptr);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->statusCode, 502) << "default backoff: three steps";
}

TEST(ConvertIamNewPlaneErrorTest, QualifyingLevels) {
  const common::CliErrorType err{"text"};
  struct Case {
    int status;
    std::string body;
    bool found;
    std::string code, msg;
  } cases[] = {
      {403, R"({"encoded_authorization_message":"E","error_code":"IAM.1","error_msg":"denied"})", true, "IAM.1",
       "denied"},
      {403, R"({"error":{"encoded_authorization_message":"E","code":403,"message":"no"}})", true, "403", "no"},
      {403, R"({"encoded_authorization_message":"E","message":"no"})", true, "0", "no"},
      {403, R"({"encoded_authorization_message":"E"})", false, "", ""},
      {403, R"({"error_code":"IAM.1","error_msg":"denied"})", false, "", ""},
      {403, "not json", false, "", ""},
      {401, R"({"encoded_authorization_message":"E","error_code":"a","error_msg":"b"})", false, "", ""},
  };
  for (const Case& c : cases) {
    auto got = ConvertIamNewPlaneError(err, c.status, c.body);
    ASSERT_EQ(got.has_value(), c.found) << c.body;
    if (!got) continue;
    EXPECT_EQ(got->ErrCode, c.code) << c.body;
    EXPECT_EQ(got->ErrMsg, c.msg) << c.body;
    EXPECT_EQ(got->Error(), "text");
  }
}

TEST(RequestTest, DurationText) {
  using namespace std::chrono_literals;
  const std::pair<std::chrono::nanoseconds, std::string> cases[] = {
      {0ns, "0s"},           {999ns, "999ns"},      {1500ns, "1.5\u00b5s"}, {51ms, "51ms"},
      {51234567ns, "51.234567ms"}, {1500ms, "1.5s"}, {123s, "2m3s"},       {3600s, "1h0m0s"},
  };
  for (const auto& [d, text] : cases) EXPECT_EQ(DurationText(d), text) << d.count();
}

std::chrono::steady_clock::time_point fakeNow;
std::chrono::steady_clock::time_point FakeClock() { return fakeNow; }

// Moves the fake clock on by `wait` for each request it lets go.
struct SlowLimiter : RateLimiter {
  std::chrono::nanoseconds wait{};
  void Accept() override { fakeNow += wait; }
};

TEST(RequestTest, AThrottledWaitOverFiftyMillisecondsIsLogged) {
  using namespace std::chrono_literals;
  testing_support::TempDir dir;
  util::CliLogger settings;
  settings.Path = dir / "log";
  settings.LogLevel = util::kInfoLevel;
  util::NewCliLogger(&settings);
  SetClockForTest(&FakeClock);
  const std::pair<std::chrono::nanoseconds, const char*> cases[] = {
      {50ms, nullptr},
      {51ms, "Throttling request took 51ms, request: GET:https://qke.example.test/p/{id}\n"},
      {1500ms, "Throttling request took 1.5s, request: GET:https://qke.example.test/p/{id}\n"},
  };
  for (const auto& [wait, line] : cases) {
    std::filesystem::remove_all(settings.Path);
    auto script = std::make_shared<FakeHttpClient::Script>();
    FakeHttpClient client{script, {}};
    RESTClient rest{"https://user:secret@qke.example.test", &client, nullptr};
    SlowLimiter limiter;
    limiter.wait = wait;
    Request r = rest.NewRequest("GET", "/p/{id}", std::nullopt);
    r.WithThrottle(&limiter);
    ASSERT_TRUE(r.Do());
    const std::string log = testing_support::ReadFile(settings.Path + "/orvex.log");
    if (line == nullptr) {
      EXPECT_EQ(log.find("Throttling"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find(std::string(" INFO [][] - ") + line), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  }
  SetClockForTest(nullptr);
  util::ResetCliLogger();
}

}  // namespace
}  // namespace orvex::clusteraccess::rest
