/*
 * Exercises the OIDC sign-in requests in two ways: the answer parsers get literal JSON, while the
 * send functions run against scripted routes that record what was sent. The fixture fixes the
 * clock, the OIDC host and the message language, so client names, expiry times and error texts
 * come out as constants. Failure cases compare the cause, and where it matters the tag, because a
 * caller reacts differently to a service failure, a cancelled login and a poll that should go on.
 */
#include "sso/oidc_requests.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/run_flags.h"
#include "sso/http_routes_test_support.h"

namespace orvex::sso {
namespace {

using testing::FakeClock;
using testing::Json;
using testing::Reply;
using testing::Routes;

// Wraps a cause the way the requests do, so the cases spell out only the cause and take the outer
// text from the message table.
std::string LoginError(std::string_view cause) {
  return common::GetMessageWithOneParam("CONFIG_SSO_LOGIN_ERROR", cause);
}

class OidcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language and the host are process-wide, so they are set before each test rather than
    // inherited from whichever ran last.
    common::MessageLanguage = "en";
    SetOidcHost("oidc.test");
  }
  // Every derived time in these tests starts from this instant: the client name orvex_1700000000,
  // and expiries such as 1700000000 + 600 = 1700000600. The test framework builds a new fixture
  // for each test, so recorded requests do not carry over.
  FakeClock clock_{1700000000};
  Routes routes_;
};

TEST_F(OidcTest, RegistrationSendsAPublicDeviceClientAndReadsItsAnswer) {
  routes_.Add("POST", "/v1/clients",
              {Json(200, {{"client_info",
                           {{"client_id", "cid"}, {"client_secret", "sec"}, {"client_secret_expires_at", 1.8e9}}}})});
  auto reg = sendRequestForClientIdAndSecret();
  ASSERT_TRUE(reg) << reg.error().errMessage;
  // The answer gives the expiry as the floating-point number 1.8e9, yet it must be kept as
  // whole-second text, without exponent or fraction.
  EXPECT_EQ(*reg, (config::ClientIdAndSecret{"cid", "sec", "1800000000"}));
  auto sent = routes_.To("/v1/clients");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url.String(), "https://oidc.test/v1/clients");
  EXPECT_EQ(sent[0].headers.Get("Content-Type"), "application/json");
  // Both sides are parsed first, so member order and spacing are free, but an extra, missing or
  // changed member fails.
  EXPECT_EQ(nlohmann::json::parse(sent[0].body),
            nlohmann::json::parse(R"({"client_name":"orvex_1700000000","client_type":"public",
              "token_endpoint_auth_method":"client_secret_post",
              "grant_types":["urn:ietf:params:oauth:grant-type:device_code"],"response_types":["code"]})"));
}

TEST_F(OidcTest, RegistrationAnswersMissingAMember) {
  // Each body spoils one member. An empty text, a zero expiry and an expiry sent as the text "5"
  // all count as missing, and a client_info that is not an object is reported under its own name.
  struct Case {
    const char* body;
    const char* member;
  } cases[] = {
      {R"({})", "client_info"},
      {R"({"client_info":"x"})", "client_info"},
      {R"({"client_info":{"client_secret":"s","client_secret_expires_at":5}})", "client_id"},
      {R"({"client_info":{"client_id":"","client_secret":"s","client_secret_expires_at":5}})", "client_id"},
      {R"({"client_info":{"client_id":"c","client_secret_expires_at":5}})", "client_secret"},
      {R"({"client_info":{"client_id":"c","client_secret":"s","client_secret_expires_at":0}})",
       "client_secret_expires_at"},
      {R"({"client_info":{"client_id":"c","client_secret":"s","client_secret_expires_at":"5"}})",
       "client_secret_expires_at"},
  };
  for (const auto& c : cases) {
    auto r = obtainClientIdAndSecretFromBody(nlohmann::json::parse(c.body));
    ASSERT_FALSE(r) << c.body;
    EXPECT_EQ(r.error(), (common::CliErrorType{LoginError("Response body has no " + std::string(c.member) + "."),
                                              common::ErrTag::OpenApi}))
        << c.body;
  }
}

TEST_F(OidcTest, FailedRegistrationAnswers) {
  // The cases fail at successive stages: an error status, an empty body, a body that is not JSON
  // and a refused connection. The line break in "boom\nagain" becomes a space in the message. An
  // empty want marks causes whose wording is not fixed here.
  struct Case {
    testing::Outcome answer;
    std::string want;
  } cases[] = {
      {Reply(500, "boom\nagain"), LoginError("API response body: boom again")},
      {Reply(200, ""), LoginError(common::GetMessage("API_INFO_RESPONSE_BODY_EMPTY_ERROR"))},
      {Reply(200, "not json"), ""},  // any decoding message
      {testing::Refused(), ""},
  };
  for (auto& c : cases) {
    // A separate Routes per case keeps one case's answer from serving the next.
    Routes routes;
    routes.Add("POST", "/v1/clients", {c.answer});
    auto r = sendRequestForClientIdAndSecret();
    ASSERT_FALSE(r) << c.want;
    EXPECT_EQ(r.error().errTag, common::ErrTag::OpenApi) << c.want;
    if (!c.want.empty()) {
      EXPECT_EQ(r.error().errMessage, c.want);
    }
    // With an empty cause only the outer text is left, so this works as a prefix check as long as
    // the message ends with its cause.
    EXPECT_TRUE(r.error().errMessage.starts_with(LoginError(""))) << r.error().errMessage;
  }
}

TEST_F(OidcTest, DeviceCodeAnswer) {
  common::DocLanguage = "en-us";
  auto d = obtainDeviceCodeFromBody(nlohmann::json::parse(
      R"({"device_code":"dc","verification_uri_complete":"https://p/login.html#/device?c=1","expires_in":600.9,
          "interval":3})"));
  ASSERT_TRUE(d) << d.error().errMessage;
  EXPECT_EQ(d->DeviceCode, "dc");
  EXPECT_EQ(d->VerificationUri, "https://p/login.html?locale=en-us#/device?c=1");
  // The fraction of expires_in is dropped, not rounded: 600.9 counts as 600 seconds after the
  // clock's 1700000000.
  EXPECT_EQ(d->ExpireAt, 1700000600);
  EXPECT_EQ(d->Interval, 3);

  // None of these bodies has an interval either, yet the error names another member, since the
  // interval is optional.
  struct Case {
    const char* body;
    const char* member;
  } missing[] = {
      {R"({"verification_uri_complete":"u","expires_in":5})", "device_code"},
      {R"({"device_code":"d","expires_in":5})", "verification_uri_complete"},
      {R"({"device_code":"d","verification_uri_complete":"u","expires_in":0})", "expires_in"},
  };
  for (const auto& c : missing) {
    auto r = obtainDeviceCodeFromBody(nlohmann::json::parse(c.body));
    ASSERT_FALSE(r) << c.body;
    EXPECT_EQ(r.error().errMessage, LoginError("Response body has no " + std::string(c.member) + ".")) << c.body;
  }
}

TEST_F(OidcTest, VerificationAddressGetsTheDocumentLanguage) {
  // The third address holds "login.html#" twice and gets the locale at both places, so the
  // replacement does not stop at the first match. The last one lacks that text and must come back
  // unchanged.
  struct Case {
    const char* lang;
    const char* in;
    const char* out;
  } cases[] = {
      {"en-us", "https://p/login.html#/a", "https://p/login.html?locale=en-us#/a"},
      {"zh-cn", "https://p/login.html#/a", "https://p/login.html?locale=zh-cn#/a"},
      {"en-us", "https://p/x/login.html#a/login.html#b", "https://p/x/login.html?locale=en-us#a/login.html?locale=en-us#b"},
      {"en-us", "https://p/device?code=1", "https://p/device?code=1"},
  };
  for (const auto& c : cases) {
    common::DocLanguage = c.lang;
    EXPECT_EQ(LocalisedVerificationUri(c.in), c.out) << c.in;
  }
  // DocLanguage outlives the test and SetUp does not set it, so without this the last case's en-us
  // would carry over into later tests.
  common::DocLanguage = "zh-cn";
}

TEST_F(OidcTest, TokenAnswers) {
  const std::string cancelled = LoginError(common::GetMessage("CANCEL_AUTHORIZATION_ERROR"));
  const std::string timedOut = LoginError(common::GetMessage("CONFIG_SSO_LOGIN_TIMEOUT_ERROR"));
  const std::string empty = LoginError(common::GetMessage("API_INFO_RESPONSE_BODY_EMPTY_ERROR"));
  // Pending and slow-down answers share one error text, so only the signal tells them apart.
  // Cancelled and timed-out logins carry the Use tag, the other failures OpenApi. A numeric 1608
  // is not taken for the pending code "IIC.1608"; its body becomes the cause of a final failure.
  struct Case {
    const char* name;
    model::HttpResponse resp;
    // The expiry is absolute whichever form the service sends: 1700003600 is kept as it is, while
    // 3600 is read as a lifetime and gives 1700000000 + 3600 = 1700003600.
    std::string token, expires;  // success when token is set
    std::string err;
    common::ErrTag tag;
    PollSignal signal;
  } cases[] = {
      {"granted", Json(200, {{"token_info", {{"access_token", "at"}, {"expires_in", 1700003600}}}}), "at",
       "1700003600", "", common::ErrTag::None, PollSignal::None},
      {"lifetime instead of an instant", Json(200, {{"token_info", {{"access_token", "at"}, {"expires_in", 3600}}}}),
       "at", "1700003600", "", common::ErrTag::None, PollSignal::None},
      {"no token_info", Json(200, {{"x", 1}}), "", "", LoginError("Response body has no token_info."),
       common::ErrTag::OpenApi, PollSignal::None},
      {"no access_token", Json(200, {{"token_info", {{"expires_in", 5}}}}), "", "",
       LoginError("Response body has no access_token."), common::ErrTag::OpenApi, PollSignal::None},
      {"zero expires_in", Json(200, {{"token_info", {{"access_token", "a"}, {"expires_in", 0}}}}), "", "",
       LoginError("Response body has no expires_in."), common::ErrTag::OpenApi, PollSignal::None},
      {"service pending", Json(400, {{"error_code", "IIC.1608"}}), "", "",
       LoginError("authorization pending exception"), common::ErrTag::OpenApi, PollSignal::Pending},
      {"rfc pending", Json(400, {{"error", "authorization_pending"}}), "", "",
       LoginError("authorization pending exception"), common::ErrTag::OpenApi, PollSignal::Pending},
      {"slow down", Json(400, {{"error", "slow_down"}}), "", "", LoginError("authorization pending exception"),
       common::ErrTag::OpenApi, PollSignal::SlowDown},
      {"service cancel", Json(400, {{"error_code", "IIC.1613"}}), "", "", cancelled, common::ErrTag::Use,
       PollSignal::None},
      {"rfc denied", Json(400, {{"error", "access_denied"}}), "", "", cancelled, common::ErrTag::Use,
       PollSignal::None},
      {"service timeout", Json(400, {{"error_code", "IIC.1612"}}), "", "", timedOut, common::ErrTag::Use,
       PollSignal::None},
      {"rfc expired", Json(400, {{"error", "expired_token"}}), "", "", timedOut, common::ErrTag::Use,
       PollSignal::None},
      {"other code", Reply(400, R"({"error_code":"IIC.9999","error_msg":"no"})"), "", "",
       LoginError(R"({"error_code":"IIC.9999","error_msg":"no"})"), common::ErrTag::OpenApi, PollSignal::None},
      {"numeric code", Reply(401, R"({"error_code":1608})"), "", "", LoginError(R"({"error_code":1608})"),
       common::ErrTag::OpenApi, PollSignal::None},
      {"empty body", Reply(400, ""), "", "", empty, common::ErrTag::OpenApi, PollSignal::None},
  };
  for (auto& c : cases) {
    // Starts at Pending so that a final answer passes only if the call writes None itself; a value
    // left untouched would keep a caller polling.
    PollSignal signal = PollSignal::Pending;
    auto r = obtainAccessTokenFromRsp(&c.resp, &signal);
    EXPECT_EQ(signal, c.signal) << c.name;
    if (!c.token.empty()) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().errMessage;
      EXPECT_EQ(*r, (config::AccessTokenResult{c.token, c.expires})) << c.name;
      continue;
    }
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), (common::CliErrorType{c.err, c.tag})) << c.name;
  }
  // A body that broke off while being read must be reported as a read error, even though its
  // status is 200 and its text would also fail to parse. The null signal shows that callers may
  // leave it out.
  auto cut = Reply(200, R"({"token_info")");
  cut.bodyError = "unexpected EOF";
  auto r = obtainAccessTokenFromRsp(&cut, nullptr);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().errMessage,
            LoginError(common::GetMessageWithOneParam("READ_RESPONSE_BODY_ERROR", "unexpected EOF")));
  // A null response has to yield a failure rather than be dereferenced.
  EXPECT_FALSE(obtainAccessTokenFromRsp(nullptr, nullptr));
}

// Secrets and addresses holding quotes and backslashes reach the service as
// typed: the bodies are plain JSON without any backslash folding.
TEST_F(OidcTest, BodiesCarryBackslashesAndQuotesUnchanged) {
  // Raw strings, so the secret really holds a single backslash, a quote and a double backslash.
  // Folding the double one into a single one, or escaping twice, would break the comparisons
  // below.
  const std::string secret = R"(pa\ss"w\\rd)";
  const std::string startUrl = R"(https://start.test/a\\b?q="1")";
  routes_.Add("POST", "/v1/device/authorize",
              {Json(200, {{"device_code", "d"}, {"verification_uri_complete", "https://v"}, {"expires_in", 60}})});
  // A pending answer is enough here: the token call fails, but its body has been recorded by then.
  routes_.Add("POST", "/v1/tokens", {Json(400, {{"error_code", "IIC.1608"}})});
  ASSERT_TRUE(sendRequestForDeviceCode("c\\id", secret, startUrl));
  PollSignal signal;
  EXPECT_FALSE(sendRequestForAccessToken("c\\id", secret, "dev\\ice", startUrl, &signal));
  // Both requests carry the client's id and secret, so one loop covers them; the members that
  // differ are checked afterwards.
  for (const auto& req : routes_.requests) {
    auto body = nlohmann::json::parse(req.body);
    EXPECT_EQ(body["client_id"], "c\\id") << req.url.path;
    EXPECT_EQ(body["client_secret"], secret) << req.url.path;
  }
  auto token = nlohmann::json::parse(routes_.To("/v1/tokens").at(0).body);
  EXPECT_EQ(token["device_code"], "dev\\ice");
  // The start URL travels under two names: redirect_uri in the token request and start_url in the
  // device authorisation.
  EXPECT_EQ(token["redirect_uri"], startUrl);
  EXPECT_EQ(token["grant_type"], "urn:ietf:params:oauth:grant-type:device_code");
  EXPECT_EQ(nlohmann::json::parse(routes_.To("/v1/device/authorize").at(0).body)["start_url"], startUrl);
}

TEST_F(OidcTest, HostFromTheRegionTemplate) {
  // The region lands inside the host name, and the result has no scheme, because the request adds
  // that separately.
  EXPECT_EQ(OidcHostForRegion("r-1"), "identitycenter.r-1.ostrelsky.example");
}

}  // namespace
}  // namespace orvex::sso
