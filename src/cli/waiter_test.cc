/*
 * Tests the waiter in three layers: the parsing of the option text, the verdict on a single
 * answer, and the whole polling loop. The loop runs against a scripted HTTP client and a clock
 * that moves only when the waiter sleeps, so time-outs are exact and cost no real time. Console
 * output is captured and compared with English messages, which is why the tests set the message
 * language first. The clock, client factory and console stream are process-wide, and the fixture
 * puts them back after each test.
 */
#include "cli/waiter.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/run_flags.h"
#include "model/fake_http_client.h"
#include "model/send_request.h"

namespace orvex::cli {
namespace {

using Fake = model::FakeHttpClient;

// Flattens the pair into one string: the error, "none" for an absent option, or
// Expr|To|Timeout|Interval. The first row, which types neither number, thus shows the defaults as
// 180|5.
std::string Outcome(const std::pair<std::shared_ptr<model::WaitInfo>, common::Result<void>>& r) {
  if (!r.second) return r.second.error().GetErrorMessage();
  if (!r.first) return "none";
  return r.first->Expr + "|" + r.first->To + "|" + std::to_string(r.first->Timeout) + "|" +
         std::to_string(r.first->Interval);
}

// The rows cover values on both bounds and one step outside them, and 300.0 as a whole number. The
// last row has six unknown keys, of which five are listed; its fourth dot is the full stop of the
// message.
TEST(WaiterOption, ParsingAndChecks) {
  common::MessageLanguage = "en";
  struct Case {
    const char* value;
    std::string want;
  } cases[] = {
      {R"({"expr":"status","to":"\"ACTIVE\""})", "status|\"ACTIVE\"|180|5"},
      {R"({"expr":"a","to":"1","timeout":600,"interval":10})", "a|1|600|10"},
      {R"({"expr":"a","to":"1","timeout":300.0,"interval":2})", "a|1|300|2"},
      {"   ", "[USE_ERROR]The parameter cli-waiter is empty."},
      {R"({"to":"1"})", "[USE_ERROR]Parameter cli-waiter is missing 'expr'."},
      {R"({"expr":"a"})", "[USE_ERROR]Parameter cli-waiter is missing 'to'."},
      {R"({"expr":1,"to":"1"})", "[USE_ERROR]Invalid expr in parameter cli-waiter. Must be a string."},
      {R"({"expr":"a","to":true})", "[USE_ERROR]Invalid to in parameter cli-waiter. Must be a string."},
      {R"({"expr":"a","to":"1","timeout":0})", "[USE_ERROR]Invalid timeout in parameter cli-waiter. Min.: 1; max.: 600"},
      {R"({"expr":"a","to":"1","timeout":601})",
       "[USE_ERROR]Invalid timeout in parameter cli-waiter. Min.: 1; max.: 600"},
      {R"({"expr":"a","to":"1","timeout":"300"})",
       "[USE_ERROR]Invalid timeout in parameter cli-waiter. Must be an integer."},
      {R"({"expr":"a","to":"1","timeout":2.5})",
       "[USE_ERROR]Invalid timeout in parameter cli-waiter. Must be an integer."},
      {R"({"expr":"a","to":"1","interval":1})",
       "[USE_ERROR]Invalid interval in parameter cli-waiter. Min.: 2; max.: 10"},
      {R"({"expr":"a","to":"1","interval":11})",
       "[USE_ERROR]Invalid interval in parameter cli-waiter. Min.: 2; max.: 10"},
      {R"({"expr":"a","to":"1","interval":null})",
       "[USE_ERROR]Invalid interval in parameter cli-waiter. Must be an integer."},
      {R"({"expr":"a","to":"1","c":1,"a":1,"b":1})", "[USE_ERROR]Parameter cli-waiter cannot contain a,b,c."},
      {R"({"expr":"a","to":"1","f":1,"c":1,"a":1,"e":1,"b":1,"d":1})",
       "[USE_ERROR]Parameter cli-waiter cannot contain a,b,c,d,e...."},
  };
  for (const auto& c : cases) {
    common::InputParams options;
    options["cli-waiter"] = common::MakeInputParam(c.value);
    EXPECT_EQ(Outcome(buildWaitInfo(options)), c.want) << c.value;
  }
  common::InputParams none;
  EXPECT_EQ(Outcome(buildWaitInfo(none)), "none");
  // Only the beginning is compared, because the cause that follows varies with the input and can
  // hold the JSON library's own wording.
  for (const char* bad : {"not json", "[1,2]", "\"text\""}) {
    common::InputParams options;
    options["cli-waiter"] = common::MakeInputParam(bad);
    const std::string got = Outcome(buildWaitInfo(options));
    EXPECT_TRUE(got.starts_with("[USE_ERROR]Parameter cli-waiter is an incorrect value. Cause: ")) << bad << got;
  }
}

// Each row fixes one verdict. In the time-out row the target lacks the JSON quotes, so ACTIVE can
// never equal the rendered "ACTIVE" and only the deadline ends the wait. The 404 row passes the
// body error on unchanged, without naming expr.
TEST(WaiterCheck, OneAnswer) {
  common::MessageLanguage = "en";
  ResetWaiterClock();
  // These cases use the real clock, so one deadline lies 100 seconds ahead and the other, second 1
  // of Unix time, is long gone.
  const std::int64_t later = WaiterClockSlot().nowSeconds() + 100;
  const std::int64_t past = 1;
  struct Case {
    const char* name;
    model::HttpResponse resp;
    model::WaitInfo info;
    std::int64_t deadline;
    bool pollAgain, met;
    std::string error;
  } cases[] = {
      {"met", Fake::Response(200, R"({"status":"ACTIVE"})"), {"status", "\"ACTIVE\""}, later, false, true, ""},
      {"number target", Fake::Response(200, R"({"n":5})"), {"n", "5"}, later, false, true, ""},
      {"not yet", Fake::Response(200, R"({"status":"BUILD"})"), {"status", "\"ACTIVE\""}, later, true, false, ""},
      {"quotes missing: time-out", Fake::Response(200, R"({"status":"ACTIVE"})"), {"status", "ACTIVE"}, past, false,
       false, "[OPENAPI_ERROR]Result polling ended. status is \"ACTIVE\", not the expected ACTIVE."},
      {"selects nothing", Fake::Response(200, R"({"status":"ACTIVE"})"), {"missing", "1"}, later, false, false,
       "[USE_ERROR]Invalid expr in parameter cli-waiter. No data to print."},
      {"error answer", Fake::Response(404, "{\"code\":\"NotFound\"}"), {"status", "1"}, later, false, false,
       "API response body: {\"code\":\"NotFound\"}"},
  };
  for (const auto& c : cases) {
    WaitCheck got = parseRspForWait(&c.resp, c.info, c.deadline);
    EXPECT_EQ(got.pollAgain, c.pollAgain) << c.name;
    EXPECT_EQ(got.met, c.met) << c.name;
    EXPECT_EQ(got.err ? got.err->GetErrorMessage() : "", c.error) << c.name;
  }
  model::HttpResponse text = Fake::Response(200, "not json");
  WaitCheck got = parseRspForWait(&text, {"a", "1"}, later);
  ASSERT_TRUE(got.err);
  // A 200 answer that is not JSON fails in the query step, so the error blames expr. errMessage is
  // compared without the tag that GetErrorMessage puts in front.
  EXPECT_TRUE(got.err->errMessage.starts_with("Invalid expr in parameter cli-waiter.")) << got.err->errMessage;
}

TEST(WaiterCheck, QueryErrorsInTheWaitersWords) {
  common::MessageLanguage = "en";
  // Covers both changes at once: the lead-in goes, and each "cli-query" is renamed, not just the
  // first. The second call shows that text without the lead-in keeps its beginning.
  EXPECT_EQ(reBuildError("The JMESPath query on JSON results failed. Original results will be output as is. Cause: "
                         "cli-query is bad; cli-query again"),
            "expr is bad; expr again");
  EXPECT_EQ(reBuildError("other cli-query"), "other expr");
}

class WaitExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = std::make_shared<Fake::Script>();
    // Install hands back the factory it replaces, which TearDown needs to restore.
    oldFactory_ = Fake::Install(script_);
    common::SetConsoleStream(&console_);
    common::SetAnsiColor(false);
    common::MessageLanguage = "en";
    common::WarnMode = true;
    // Sleeping only advances now_ and records the pause, so the deadline arithmetic can be
    // followed by hand from 1000.
    WaiterClockSlot() = WaiterClock{[this] { return now_; }, [this](int s) {
                                      now_ += s;
                                      sleeps_.push_back(s);
                                    }};
    ctx_.Command = model::NewCommand();
    ctx_.Write = &writer_;
    profile_ = std::make_shared<config::Profile>("p");
    ctx_.Command->Profile = profile_;
    req_.Scheme = "https";
    req_.Method = "GET";
    req_.Path = "/v1/servers/s1";
    req_.HostList = {"h.example"};
    req_.AuthMode = {"AKSK"};
    ctx_.DebugRequest.HostList = req_.HostList;
    ctx_.DebugRequest.Path = req_.Path;
  }
  void TearDown() override {
    model::SetHttpClientFactory(oldFactory_);
    // The clock's functions hold a pointer to this fixture and the slot outlives it, so they must
    // be replaced before the fixture is destroyed. The same goes for the console stream, which
    // points to a member.
    ResetWaiterClock();
    common::SetConsoleStream(nullptr);
    common::DebugFlag = false;
  }
  void Wait(int timeout, int interval, std::string to = "\"ACTIVE\"") {
    ctx_.Command->Wait = std::make_shared<model::WaitInfo>(model::WaitInfo{"status", to, timeout, interval});
  }
  static model::HttpResponse Status(const std::string& s) {
    return Fake::Response(200, "{\"status\":\"" + s + "\"}");
  }

  std::shared_ptr<Fake::Script> script_;
  model::HttpClientFactory oldFactory_;
  std::ostringstream console_, writer_;
  std::shared_ptr<config::Profile> profile_;
  model::Context ctx_;
  model::CLIRequest req_;
  std::int64_t now_ = 1000;
  std::vector<int> sleeps_;
};

// The exact output also shows that no spinner text appears when the first answer is enough.
TEST_F(WaitExecuteTest, FirstAnswerAlreadyMeetsTheTarget) {
  Wait(180, 5);
  waitExecute(ctx_, Status("ACTIVE"), req_);
  EXPECT_TRUE(script_->requests.empty());
  EXPECT_TRUE(sleeps_.empty());
  EXPECT_EQ(console_.str(), "Result polling ended. status is the expected \"ACTIVE\".\n");
}

TEST_F(WaitExecuteTest, PollsUntilTheTargetWithTheSpinner) {
  Wait(180, 3);
  script_->outcomes = {Status("BUILD"), Status("ACTIVE")};
  // Turned on beforehand so that the test can see it silenced during polling and restored
  // afterwards.
  common::DebugFlag = true;
  waitExecute(ctx_, Status("BUILD"), req_);
  EXPECT_EQ(script_->requests.size(), 2u);
  // One pause comes before each of the two requests; the first answer is judged without any.
  EXPECT_EQ(sleeps_, (std::vector<int>{3, 3}));
  EXPECT_TRUE(common::DebugFlag) << "restored";
  const std::string out = console_.str();
  EXPECT_TRUE(out.starts_with("Polling results")) << out;
  EXPECT_NE(out.find("\rPolling results...\n"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("Result polling ended. status is the expected \"ACTIVE\".\n")) << out;
  EXPECT_EQ(out.find("[debug info]"), std::string::npos) << "no trace while the spinner runs";
}

TEST_F(WaitExecuteTest, TimeOutIsNoticedOnlyPastTheDeadline) {
  Wait(10, 5);
  waitExecute(ctx_, Status("BUILD"), req_);  // the fake answers "{}" from then on: status selects nothing
  ASSERT_EQ(script_->requests.size(), 1u);
  EXPECT_NE(console_.str().find("Invalid expr in parameter cli-waiter. No data to print."), std::string::npos)
      << console_.str();

  console_.str("");
  script_->requests.clear();
  sleeps_.clear();
  // More answers are queued than the wait can use, so it ends by the deadline and not because the
  // script runs dry.
  for (int i = 0; i < 5; ++i) script_->outcomes.push_back(Status("BUILD"));
  // The clock is not reset between the two waits: the first one's pause left it at 1005, which
  // makes this deadline 1015. Checks at 1005, 1010 and 1015 poll again and the one at 1020 times
  // out, after three requests.
  waitExecute(ctx_, Status("BUILD"), req_);
  // Checks at 1000, 1005, 1010 pass; the one at 1015 is past the deadline 1010.
  EXPECT_EQ(script_->requests.size(), 3u);
  const std::string out = console_.str();
  EXPECT_NE(out.find("[OPENAPI_ERROR]Result polling ended. status is \"BUILD\", not the expected \"ACTIVE\".\n"
                     "The result will be output as is.\n"),
            std::string::npos)
      << out;
}

// The error body is printed, then the warning line, and no further request is made although the
// time-out is far off.
TEST_F(WaitExecuteTest, AnErrorAnswerWhilePollingEndsTheWait) {
  Wait(60, 2);
  script_->outcomes = {Fake::Response(404, "{\"error_code\":\"Gone\"}")};
  waitExecute(ctx_, Status("BUILD"), req_);
  EXPECT_EQ(script_->requests.size(), 1u);
  const std::string out = console_.str();
  EXPECT_NE(out.find("API response body: {\"error_code\":\"Gone\"}\nThe result will be output as is.\n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace orvex::cli
