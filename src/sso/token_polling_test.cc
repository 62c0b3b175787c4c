/*
 * Drives the device-code token polling against fake routes and a fake clock, so that the waits are
 * recorded and can be compared second by second. The fixture prepares a profile with an encrypted
 * client secret; Poll queues the server's answers, builds a code that runs out a given number of
 * seconds from now and calls getAccountToken. The tests then read the requests the routes received
 * and the list of sleeps, which belongs to FakeClock as a whole and not to one instance. A
 * separate table checks how much life a stored access token must have left.
 */
#include "sso/token_polling.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.h"
#include "common/messages.h"
#include "sso/http_routes_test_support.h"

namespace orvex::sso {
namespace {

using testing::FakeClock;
using testing::Json;
using testing::Routes;

constexpr long long kNow = 1700000000;

const nlohmann::json kPending = {{"error", "authorization_pending"}};
const nlohmann::json kSlowDown = {{"error", "slow_down"}};
// Here expires_in holds an absolute second, kNow + 3600, not a duration.
const nlohmann::json kGranted = {{"token_info", {{"access_token", "tok"}, {"expires_in", kNow + 3600}}}};

class PollingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::MessageLanguage = "en";
    common::SetConsoleStream(&out_);
    SetOidcHost("oidc.test");
    // The key is set before the secret is encrypted; the encrypted form, not "s3cret" itself, goes
    // into the profile below.
    ASSERT_TRUE(p_.SetKeyAndNonceByDea(util::Dea::Intl, "true"));
    auto secret = p_.SetEncryptCustomValue("clientSecret", "s3cret");
    ASSERT_TRUE(secret);
    p_.SsoParam = config::SsoParam{"https://start.test", "r1", "", ""};
    p_.SsoAuth = config::SsoAuth{};
    p_.SsoAuth->ClientIdAndSecret = config::ClientIdAndSecret{"cid", *secret, std::to_string(kNow + 9999)};
  }
  // out_ dies with the fixture, so the console must let go of it first.
  void TearDown() override { common::SetConsoleStream(nullptr); }

  common::Result<config::AccessTokenResult> Poll(long long expiresIn, long long interval,
                                                 std::vector<nlohmann::json> answers) {
    std::vector<testing::Outcome> outcomes;
    // Only an answer with token_info gets status 200; pending, slow_down and refusal answers
    // arrive as 400.
    for (auto& a : answers) outcomes.push_back(Json(a.contains("token_info") ? 200 : 400, a));
    routes_.Add("POST", "/v1/tokens", outcomes);
    // expiresIn is relative, while the code holds the absolute second of its expiry.
    DeviceCode code{"dev", "https://v", clock_.Now() + expiresIn, interval};
    return getAccountToken(p_, code, "Log in via SSO");
  }
  size_t Sent() const { return routes_.To("/v1/tokens").size(); }

  FakeClock clock_{kNow};
  Routes routes_;
  config::Profile p_;
  std::ostringstream out_;
};

TEST_F(PollingTest, PendingAnswersArePolledAtTheServersInterval) {
  auto r = Poll(600, 3, {kPending, kPending, kGranted});
  ASSERT_TRUE(r) << r.error().errMessage;
  EXPECT_EQ(r->AccessToken, "tok");
  EXPECT_EQ(Sent(), 3u);
  // Three sleeps for three requests: the wait comes before each try, the first included.
  EXPECT_EQ(FakeClock::Sleeps(), (std::vector<long long>{3, 3, 3}));
  auto body = nlohmann::json::parse(routes_.To("/v1/tokens")[0].body);
  EXPECT_EQ(body["client_secret"], "s3cret");  // read back from its stored form
  EXPECT_EQ(body["device_code"], "dev");
  EXPECT_EQ(body["redirect_uri"], "https://start.test");
  EXPECT_NE(out_.str().find("Log in via SSO"), std::string::npos);  // the spinner ran
}

TEST_F(PollingTest, SlowDownGrowsTheIntervalForEveryLaterTry) {
  ASSERT_TRUE(Poll(600, 2, {kSlowDown, kPending, kSlowDown, kGranted}));
  // Each slow_down adds 5 seconds and a pending answer adds none: 2, then 2 + 5 = 7, still 7, then
  // 7 + 5 = 12.
  EXPECT_EQ(FakeClock::Sleeps(), (std::vector<long long>{2, 7, 7, 12}));
}

TEST_F(PollingTest, WithoutAnIntervalTheWaitIsTwoToSixSeconds) {
  ASSERT_TRUE(Poll(600, 0, {kPending, kPending, kPending, kPending, kGranted}));
  for (long long s : FakeClock::Sleeps()) {
    EXPECT_GE(s, 2);
    EXPECT_LE(s, 6);
  }
  // slow_down without an interval starts from the protocol's 5 seconds.
  FakeClock::Sleeps().clear();
  Routes fresh;
  fresh.Add("POST", "/v1/tokens", {Json(400, kSlowDown), Json(200, kGranted)});
  DeviceCode code{"dev", "https://v", clock_.Now() + 600, 0};
  ASSERT_TRUE(getAccountToken(p_, code, "t"));
  ASSERT_EQ(FakeClock::Sleeps().size(), 2u);
  // The first wait may vary and is left unchecked; after slow_down the next one is 5 + 5 = 10.
  EXPECT_EQ(FakeClock::Sleeps()[1], 10);
}

TEST_F(PollingTest, StopsAtTheCodesExpiryWithoutAnotherRequest) {
  const std::string timedOut = common::GetMessageWithOneParam(
      "CONFIG_SSO_LOGIN_ERROR", common::GetMessage("CONFIG_SSO_LOGIN_TIMEOUT_ERROR"));
  auto r = Poll(5, 4, {kPending});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), (common::CliErrorType{timedOut, common::ErrTag::Use}));
  EXPECT_EQ(Sent(), 1u);  // at 4 s; the wait to 8 s outlasts the code

  // At the expiry second itself one more try is made.
  Routes exact;
  exact.Add("POST", "/v1/tokens", {Json(400, kPending)});
  // Tries fall at 4 s and 8 s; the second is level with the expiry and still goes out.
  DeviceCode code{"dev", "https://v", clock_.Now() + 8, 4};
  EXPECT_FALSE(getAccountToken(p_, code, "t"));
  EXPECT_EQ(exact.To("/v1/tokens").size(), 2u);

  // A code that has already run out sends nothing.
  Routes none;
  DeviceCode dead{"dev", "https://v", clock_.Now() - 1, 4};
  EXPECT_FALSE(getAccountToken(p_, dead, "t"));
  EXPECT_TRUE(none.requests.empty());
}

TEST_F(PollingTest, AFinalAnswerEndsThePolling) {
  // The queued grant must stay unused: a refusal is final, so one request is all that is sent.
  auto r = Poll(600, 1, {{{"error", "access_denied"}}, kGranted});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().errTag, common::ErrTag::Use);
  EXPECT_EQ(r.error().errMessage, common::GetMessageWithOneParam("CONFIG_SSO_LOGIN_ERROR",
                                                                 common::GetMessage("CANCEL_AUTHORIZATION_ERROR")));
  EXPECT_EQ(Sent(), 1u);
}

// The limit is inclusive: 60 seconds left passes, 59 counts as expired. Text that is not a plain
// whole number, such as "17e8", is treated like a missing record, not like an expired one.
TEST(AccessTokenExpiry, AtLeastSixtySecondsLeft) {
  common::MessageLanguage = "en";
  FakeClock clock(kNow);
  const std::string expired =
      common::GetMessageWithTwoParam("CONFIG_SSO_LOGIN_EXPIRED_ERROR", "orvex", "p1");
  const std::string notLoggedIn =
      common::GetMessageWithThreeParam("CONFIG_NO_SSO_LOGIN_ERROR", "p1", "orvex", "p1");
  struct Case {
    std::optional<std::string> expiresAt;  // none: no access-token record
    std::string err;
  } cases[] = {
      {std::to_string(kNow + 60), ""},
      {std::to_string(kNow + 59), expired},
      {std::to_string(kNow - 5), expired},
      {"17e8", notLoggedIn},
      {"", notLoggedIn},
      {std::nullopt, notLoggedIn},
  };
  for (const auto& c : cases) {
    config::Profile p("p1");
    // SsoAuth is present in each case, so the last one lacks just the token record.
    p.SsoAuth = config::SsoAuth{};
    if (c.expiresAt) p.SsoAuth->AccessTokenResult = config::AccessTokenResult{"t", *c.expiresAt};
    auto r = checkAccessTokenExpireAtTime(p);
    const std::string label = c.expiresAt.value_or("none");
    if (c.err.empty()) {
      EXPECT_TRUE(r) << label;
      continue;
    }
    ASSERT_FALSE(r) << label;
    EXPECT_EQ(r.error(), (common::CliErrorType{c.err, common::ErrTag::Use})) << label;
  }
}

}  // namespace
}  // namespace orvex::sso
