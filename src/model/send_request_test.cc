/*
 * Tests sending, retrying and the text helpers around them without a network or real waiting. The
 * fixture installs a fake client whose script supplies the outcomes in order and records the
 * requests and the clients built. A replacement sleep function notes each pause, so tests can
 * check its number and length at once. Process-wide settings are changed freely in the tests and
 * put back in TearDown. The helper tests at the end use no fixture.
 */
#include "model/send_request.h"

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/run_flags.h"
#include "config/request_timeouts.h"
#include "model/fake_http_client.h"

namespace orvex::model {
namespace {

// Global because SleepFn is a plain function pointer, and a function passed that way cannot
// capture a fixture member.
std::vector<std::chrono::milliseconds> gPauses;
void recordPause(std::chrono::milliseconds d) { gPauses.push_back(d); }

using Fake = FakeHttpClient;

// Sets up the fake before each test and undoes it afterwards. `script_` is shared with the
// installed factory, so a test can fill in outcomes after SetUp and read the recorded requests
// after sending.
class SendRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = std::make_shared<Fake::Script>();
    old_ = Fake::Install(script_);
    gPauses.clear();
    SetSleepFunction(&recordPause);
    common::SetConsoleStream(&console_);
    // Needed for the tests that read trace lines from `console_`.
    common::DebugFlag = true;
    // The variable changes the user agent, so a value from the surrounding shell must not reach
    // the tests.
    unsetenv("STACK");
  }
  // Tests set time-outs, the TLS decision and the document language without restoring them; that
  // happens here, and it also runs after a failed ASSERT.
  void TearDown() override {
    SetHttpClientFactory(old_);
    SetSleepFunction(nullptr);
    common::SetConsoleStream(nullptr);
    common::DebugFlag = false;
    config::requestTimeouts() = {};
    SkipSecureVerifyDecision = false;
    common::DocLanguage = "zh-cn";
  }
  static HttpRequest request(std::string url = "https://h.example/p") {
    auto r = NewHttpRequest("GET", url);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(r);
    return *r;
  }

  std::shared_ptr<Fake::Script> script_;
  HttpClientFactory old_;
  std::ostringstream console_;
};

// Each case scripts the outcomes and states how many attempts may be made. Several cases that must
// stop at once have a 200 waiting as second outcome, so an unwanted retry would succeed and show
// up in both the attempt count and the result. Two of them use words typical of a refusal or a
// time-out under the kind Other, to show that the kind decides and not the text.
TEST_F(SendRequestTest, RetriesAndTheirOutcome) {
  auto refused = [] { return Fake::Failure(TransportErrorKind::ConnectRefused, "dial tcp 10.1.2.3:443: connect: connection refused"); };
  struct Case {
    const char* name;
    int retries;
    bool report;
    std::vector<Fake::Outcome> outcomes;
    size_t attempts;
    // 0 selects the error branch below; a 503 can be expected here too, since without reporting
    // the last 503 is returned as a response.
    int status;         // of the returned response; 0: an error
    const char* error;  // GetErrorMessage() of the error
  } cases[] = {
      {"503 once, not reporting", 0, false, {Fake::Response(503, "busy")}, 1, 503, ""},
      {"503 once, reporting", 0, true, {Fake::Response(503, "busy")}, 1, 0,
       "Connection timed out 1 consecutive times (reconnection attempts: 0). Cause: 503 Service Unavailable"},
      {"503 then 200", 2, true, {Fake::Response(503), Fake::Response(200, "ok")}, 2, 200, ""},
      {"refused always, reporting", 5, true, {refused(), refused(), refused(), refused(), refused(), refused()}, 6, 0,
       "[NETWORK_ERROR]Connection timed out 6 consecutive times (reconnection attempts: 5). Check network "
       "connectivity."},
      {"refused always, quiet", 1, false, {refused(), refused()}, 2, 0,
       "[NETWORK_ERROR]Connection timed out. Check network connectivity."},
      {"refused then 404", 3, true, {refused(), Fake::Response(404, "{}")}, 2, 404, ""},
      {"500 is returned at once", 5, true, {Fake::Response(500, "{}")}, 1, 500, ""},
      {"dial time-out retried", 1, true,
       {Fake::Failure(TransportErrorKind::DialTimeout, "dial tcp 10.0.0.1:443: i/o timeout"), Fake::Response(200)}, 2,
       200, ""},
      {"words of a refusal under another kind not retried", 1, true,
       {Fake::Failure(TransportErrorKind::Other, "connectex: No connection could be made"), Fake::Response(200)}, 1,
       0, "connectex: No connection could be made"},
      {"words of a time-out under another kind not a time-out", 1, true,
       {Fake::Failure(TransportErrorKind::Other, "proxy said: i/o timeout (Client.Timeout)"), Fake::Response(200)}, 1,
       0, "proxy said: i/o timeout (Client.Timeout)"},
      {"read time-out not retried", 3, true,
       {Fake::Failure(TransportErrorKind::Timeout, "context deadline exceeded (Client.Timeout exceeded while awaiting headers)")},
       1, 0, "[USE_ERROR]API calling timed out. Check the value of readTimeout in the profile or command."},
      {"other failure not retried, masked", 3, true,
       {Fake::Failure(TransportErrorKind::Other, "tls: handshake with 192.168.10.20 failed")}, 1, 0,
       "tls: handshake with *.*.*.* failed"},
      {"an answer inflated past its bound not retried", 3, true,
       {Fake::Failure(TransportErrorKind::AnswerTooLarge, "the decompressed body exceeds 67108864 bytes")}, 1, 0,
       "Failed to read response data. Cause: The compressed response body inflates to more than 100 times its "
       "size as sent and more than 64 MiB. Reading it was stopped."},
      {"an answer beyond memory not retried", 3, true,
       {Fake::Failure(TransportErrorKind::OutOfMemory, "out of memory while reading the body")}, 1, 0,
       "Failed to read response data. Cause: Not enough memory to read the response body."},
  };
  for (auto& c : cases) {
    // Replaces what the previous case left unused; a leftover 200 would otherwise be the first
    // answer of the next case.
    script_->outcomes.assign(c.outcomes.begin(), c.outcomes.end());
    script_->requests.clear();
    script_->clients.clear();
    gPauses.clear();
    auto req = request();
    auto r = SendRequest(req, c.retries, c.report);
    EXPECT_EQ(script_->requests.size(), c.attempts) << c.name;
    EXPECT_EQ(script_->clients.size(), 1u) << c.name;  // one client for all attempts
    // Pauses lie between attempts: six attempts have five, a single attempt has none. ASSERT stops
    // here on a mismatch.
    ASSERT_EQ(gPauses.size(), c.attempts - 1) << c.name;
    for (auto p : gPauses) {
      // SendRequest asks for a base of 1 and a spread of 4, so the draw adds 0 to 3 seconds. The
      // draw is random, so the range is checked and not a value.
      EXPECT_TRUE(p >= std::chrono::seconds(1) && p <= std::chrono::seconds(4)) << c.name;
      // The count is in milliseconds, so a remainder of 0 means whole seconds.
      EXPECT_EQ(p.count() % 1000, 0) << c.name;
    }
    if (c.status != 0) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().GetErrorMessage();
      EXPECT_EQ(r->statusCode, c.status) << c.name;
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().GetErrorMessage(), c.error) << c.name;
      // Only an answer too large to hold ends the run with a failing status.
      const bool tooLarge = std::string_view(c.name).starts_with("an answer");
      // `tooLarge` comes from the case name: the two cases of this kind begin with "an answer",
      // and a new or renamed case must follow that rule for the check to hold.
      EXPECT_EQ(r.error().kind == common::ErrKind::AnswerTooLarge, tooLarge) << c.name;
    }
  }
}

// One refusal, one 503 and one success use up exactly the two allowed retries, so both sorts of
// failure leave a trace and two waiting lines appear. The suffix "st" is fixed text, hence "2st".
TEST_F(SendRequestTest, FailuresAreTracedMasked) {
  script_->outcomes.push_back(
      Fake::Failure(TransportErrorKind::ConnectRefused, "connectex: No connection could be made to 10.20.30.40:443"));
  script_->outcomes.push_back(Fake::Response(503));
  script_->outcomes.push_back(Fake::Response(200));
  auto req = request();
  ASSERT_TRUE(SendRequest(req, 2, true));
  std::string out = console_.str();
  EXPECT_NE(out.find("API response error is connectex: No connection could be made to *.*.*.*:443."), std::string::npos)
      << out;
  EXPECT_EQ(out.find("10.20.30.40"), std::string::npos) << out;
  EXPECT_NE(out.find("API response status code is 503."), std::string::npos) << out;
  EXPECT_NE(out.find("Wait a moment for the 1st retrying\u2026"), std::string::npos) << out;
  EXPECT_NE(out.find("Wait a moment for the 2st retrying\u2026"), std::string::npos) << out;
}

// The upper-case scheme must be accepted as well. For ftp the recorded requests must stay empty:
// the refusal has to come before sending, not from the client.
TEST_F(SendRequestTest, SchemeCheck) {
  struct Case {
    const char* url;
    bool sent;
  } cases[] = {{"HTTPS://h.example/p", true}, {"http://h.example/p", true}, {"ftp://h.example/p", false}};
  for (const auto& c : cases) {
    script_->requests.clear();
    auto req = request(c.url);
    auto r = SendRequest(req, 0, false);
    EXPECT_EQ(r.has_value(), c.sent) << c.url;
    EXPECT_EQ(script_->requests.size(), c.sent ? 1u : 0u) << c.url;
    if (!c.sent) {
      EXPECT_EQ(r.error().GetErrorMessage(), "[CLI_ERROR]Request protocol ftp is not supported.") << c.url;
    }
  }
}

TEST_F(SendRequestTest, ClientTakesRunTimeoutsAndTlsDecision) {
  // Read time-out first, then connect time-out, in seconds; two different values would reveal a
  // swap. The fake records them in milliseconds.
  config::requestTimeouts() = {7, 2};
  SkipSecureVerifyDecision = true;
  auto req = request();
  // A value set by the caller must survive. Both are expected on the request, the caller's first.
  req.headers.Add("User-Agent", "mine");
  ASSERT_TRUE(SendRequest(req, 0, false));
  ASSERT_EQ(script_->clients.size(), 1u);
  EXPECT_EQ(script_->clients[0].readTimeout, std::chrono::milliseconds(7000));
  EXPECT_EQ(script_->clients[0].connectTimeout, std::chrono::milliseconds(2000));
  EXPECT_TRUE(script_->clients[0].skipVerify);
  EXPECT_EQ(script_->requests[0].headers.Values("User-Agent"),
            (std::vector<std::string>{"mine", getUserAgentValue()}));
}

// A refused connection is an outcome SendRequest would retry, so one recorded request shows that
// the simple route does not. The headers can be checked although the call fails, because the fake
// keeps the request it was given.
TEST_F(SendRequestTest, SimpleRequestAddsLookupHeaders) {
  // Differs from the "zh-cn" that TearDown sets, so the header must come from the current setting.
  common::DocLanguage = "en-us";
  script_->outcomes.push_back(Fake::Failure(TransportErrorKind::ConnectRefused, "dial tcp 10.0.0.9:443: connect: connection refused"));
  auto req = request();
  auto r = SendSimpleRequest(req, 2, 2);
  ASSERT_FALSE(r);
  EXPECT_EQ(script_->requests.size(), 1u);  // no retries
  // The method, the URL and the address are all present: this route returns the transport text
  // uncut and unmasked.
  EXPECT_EQ(r.error().errMessage, "Get \"https://h.example/p\": dial tcp 10.0.0.9:443: connect: connection refused");
  const auto& sent = script_->requests[0].headers;
  EXPECT_EQ(sent.Get("X-Language"), "en-us");
  EXPECT_EQ(sent.Get("Content-Type"), "application/json");
  EXPECT_EQ(sent.Get("User-Agent"), getUserAgentValue());
  EXPECT_EQ(script_->clients[0].readTimeout, std::chrono::milliseconds(2000));
}

// The port after an address stays readable. "[::1]" has fewer than eight groups and "1.2.3" fewer
// than four numbers, so both stay.
TEST(SendHelpersTest, MaskingIpAddresses) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"dial tcp 10.0.0.1:443: refused", "dial tcp *.*.*.*:443: refused"},
      {"255.255.255.255 and 1.2.3.4", "*.*.*.* and *.*.*.*"},
      {"2001:db8:0:0:0:0:2:1 down", "*:*:*:*:*:*:*:* down"},
      {"[::1]:443 stays", "[::1]:443 stays"},
      {"no address", "no address"},
      {"version 1.2.3", "version 1.2.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(getMaskingIpData(c.in), c.out) << c.in;
}

// The control-character case has a backslash and an "n" inside the quoted URL, not a real line
// break, and is cut like the others. Text that starts with a quote has no operation word in front
// and is returned unchanged.
TEST(SendHelpersTest, CutErrorUrl) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Get \"https://h/p?q=1\": dial tcp: lookup h: no such host", "dial tcp: lookup h: no such host"},
      {"parse \"https://h/\\n\": net/url: invalid control character in URL",
       "net/url: invalid control character in URL"},
      {"plain failure", "plain failure"},
      {"\"quoted\": at start", "\"quoted\": at start"},
  };
  // The conversion selects the overload that takes a text, not the one for a TransportError.
  for (const auto& c : cases) EXPECT_EQ(CutErrorUrl(std::string_view(c.in)), c.out) << c.in;
}

// The value is read from the environment on each call, so setting and unsetting the variable
// between calls is enough to switch the result.
TEST(SendHelpersTest, UserAgentUnderTheBrowserShell) {
  unsetenv("STACK");
  std::string plain = getUserAgentValue();
  // Tests the ending alone, so the check holds for whatever name the edition puts in front of
  // "-CLI/".
  EXPECT_TRUE(plain.ends_with("-CLI/" + std::string(build::CliVersion))) << plain;
  setenv("STACK", "Tarnwick", 1);  // other case: unchanged
  EXPECT_EQ(getUserAgentValue(), plain);
  setenv("STACK", "tarnwick", 1);
  std::string shell = getUserAgentValue();
  unsetenv("STACK");
  EXPECT_NE(shell.find("-Tarnwick-CLI/"), std::string::npos) << shell;
}

TEST(SendHelpersTest, ResponseBodyToMap) {
  EXPECT_TRUE(ResponseBodyToMap(R"({"a":1})"));
  EXPECT_FALSE(ResponseBodyToMap("[1]"));
  EXPECT_FALSE(ResponseBodyToMap("{"));
  // 5000 lists inside one object pass the limit of 1000 although the text is well formed, and the
  // message checked below shows it was refused for its depth and not by the parser.
  auto deep = ResponseBodyToMap("{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}");
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().errMessage, "exceeded max depth of 1000 nested objects and lists");
  // The body is a proper JSON object, yet status 403 must win: the result is the error from
  // GetResponseBody with the body quoted in it, not a decoded map.
  HttpResponse bad = FakeHttpClient::Response(403, R"({"error_code":"X"})");
  auto r = GetResponseBodyMap(&bad);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().errMessage, R"(API response body: {"error_code":"X"})");
}

}  // namespace
}  // namespace orvex::model
