/*
 * Tests the response helpers with hand-made responses, mostly in tables of input and expected
 * result. Tests that look at the log or need English messages use the fixture, which points the
 * logger at a temporary directory and the console at a string stream. The name and error-code
 * tests need neither and run as plain tests. One test sends through a fake HTTP client to follow
 * the URL from the request to the log line.
 */
#include "model/response_helpers.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/run_flags.h"
#include "common/test_support.h"
#include "model/fake_http_client.h"
#include "model/send_request.h"
#include "util/log.h"

namespace orvex::model {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// An empty `contentType` leaves the header out, and a `body` of nullopt stands for a response
// without a body, as opposed to one with zero bytes.
HttpResponse response(int status, std::optional<std::string> body, std::string contentType = "application/json") {
  HttpResponse r;
  r.statusCode = status;
  r.body = std::move(body);
  if (!contentType.empty()) r.headers.Add("Content-Type", contentType);
  return r;
}

// Console, logger, message language and debug flag are process-wide. SetUp points them at members
// of the fixture, and TearDown detaches console and logger while those members still exist, so
// later tests do not write to a destroyed stream.
class ResponseHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected error texts below are the English ones.
    common::MessageLanguage = "en";
    common::SetConsoleStream(&console_);
    settings_.Path = dir_ / "log";
    settings_.LogLevel = util::kInfoLevel;
    util::NewCliLogger(&settings_);
  }
  void TearDown() override {
    util::ResetCliLogger();
    common::SetErrorLogHook(nullptr);
    common::SetConsoleStream(nullptr);
    common::DebugFlag = false;
  }
  std::string logText() const { return ReadFile(settings_.Path + "/orvex.log"); }

  TempDir dir_;
  util::CliLogger settings_;
  std::ostringstream console_;
};

TEST_F(ResponseHelpersTest, CheckingBodies) {
  HttpResponse cut = response(200, "partial");
  cut.bodyError = "unexpected EOF";
  struct Case {
    const char* name;
    // Selects what is passed: nullptr passes no response, &cut passes `cut`, and &none is a mere
    // marker for "use `value`".
    const HttpResponse* resp;
    HttpResponse value;
    const char* body;   // expected body, or nullptr for an error
    const char* error;
  };
  HttpResponse none;
  Case cases[] = {
      {"no response", nullptr, none, nullptr, "Response is empty."},
      {"no body", &none, response(200, std::nullopt), nullptr, "The response body is empty."},
      {"empty 200", &none, response(200, ""), nullptr, "The response body is empty."},
      {"empty 204", &none, response(204, ""), nullptr, "The response body is empty."},
      {"200", &none, response(200, "{}"), "{}", nullptr},
      {"399", &none, response(399, "x"), "x", nullptr},
      {"199", &none, response(199, "x"), nullptr, "API response body: x"},
      {"400 two lines", &none, response(400, "  line one\nline two \n"), nullptr, "API response body: line one line two"},
      {"html 500", &none, response(500, "<p>oops</p>", "text/html; charset=utf-8"), nullptr,
       "API response body is too long, Check the details in the log file."},
      {"cut body", &cut, cut, nullptr, "Failed to read response body. Cause: unexpected EOF"},
  };
  for (auto& c : cases) {
    const HttpResponse* r = c.resp == nullptr ? nullptr : (c.resp == &cut ? &cut : &c.value);
    auto got = GetResponseBody(r, true);
    // A null `body` marks a case that must fail, so `error` is compared in that branch only.
    if (c.body) {
      ASSERT_TRUE(got) << c.name << ": " << got.error().errMessage;
      EXPECT_EQ(*got, c.body) << c.name;
    } else {
      ASSERT_FALSE(got) << c.name;
      EXPECT_EQ(got.error().GetErrorMessage(), c.error) << c.name;  // untagged
    }
  }
  // The error of the HTML case does not contain the page, so the log has to.
  EXPECT_NE(logText().find("API response body: <p>oops</p>"), std::string::npos) << logText();
}

// Covers the silent cases first, while the log is still empty, then one success and one failure
// whose lines differ in level and in the URL part.
TEST_F(ResponseHelpersTest, RequestIdLines) {
  HttpResponse quiet = response(200, "{}");
  RecordRequestId(&quiet, true);
  RecordRequestId(nullptr, true);
  EXPECT_EQ(logText(), "");

  HttpResponse ok = response(200, "{}");
  // Added in lower case on purpose: RecordRequestId asks for "X-Request-Id" and must still find
  // it.
  ok.headers.Add("x-request-id", "rid-1");
  ok.requestUrl = "https://h.example/v1/x";
  HttpResponse bad = response(404, "{}");
  bad.headers.Add("X-Request-Id", "rid-2");
  // The global flag is on for both calls, so the absence of rid-2 from the console below is due to
  // the `debug` argument being false.
  common::DebugFlag = true;
  RecordRequestId(&ok, true);
  RecordRequestId(&bad, false);
  std::string log = logText();
  EXPECT_NE(log.find("INFO [][] - URL: https://h.example/v1/x, API response X-Request-Id is rid-1, status code is 200."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ERROR [][] - API response X-Request-Id is rid-2, status code is 404."), std::string::npos) << log;
  EXPECT_NE(console_.str().find("API response X-Request-Id is rid-1."), std::string::npos);
  EXPECT_EQ(console_.str().find("rid-2."), std::string::npos);
}

// A secret in the query must not reach the log file through the request-id line.
TEST_F(ResponseHelpersTest, LoggedUrlKeepsSecretsMasked) {
  auto script = std::make_shared<FakeHttpClient::Script>();
  HttpResponse answer = FakeHttpClient::Response(200, "{}");
  answer.headers.Add("X-Request-Id", "rid-9");
  script->outcomes.push_back(answer);
  auto old = FakeHttpClient::Install(script);
  auto req = NewHttpRequest("GET", "https://h.example/v1/login?user=u&password=s3cret&token=abc");
  ASSERT_TRUE(req);
  // The address that is sent keeps the real values; this masked one is what SendRequest is
  // expected to obtain from LogUrl() and store as requestUrl.
  req->displayUrl = "https://h.example/v1/login?user=u&password=****&token=****";
  auto resp = SendRequest(*req, 0, true);
  // Restored before the assertion, which would leave the test early and keep the fake installed
  // for later tests.
  SetHttpClientFactory(old);
  ASSERT_TRUE(resp);
  RecordRequestId(&*resp, true);
  std::string log = logText();
  EXPECT_NE(log.find("URL: https://h.example/v1/login?user=u&password=****&token=****, API response X-Request-Id is rid-9"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  EXPECT_EQ(log.find("abc"), std::string::npos) << log;
}

// In "attachment; name=a; filename=b" the marker "fileName=" is absent and "name=" occurs twice,
// so no name results. "-a:b" first becomes "-a_b" and then "_a_b".
TEST(ResponseFileNameTest, FromContentDisposition) {
  struct Case {
    std::vector<const char*> values;
    const char* name;
  } cases[] = {
      {{"attachment; fileName=report.csv"}, "report.csv"},
      {{"attachment; filename=\"my file.txt\""}, "my file.txt"},
      {{"attachment; name=a; filename=b"}, ""},
      {{"inline"}, ""},
      {{"attachment; fileName="}, ""},
      {{"inline", "attachment; name=second.bin"}, "second.bin"},
      {{"attachment; fileName=-a:b"}, "_a_b"},
      {{"attachment; fileName=\"\""}, ""},
  };
  for (const auto& c : cases) {
    HttpHeaders h;
    // Each entry becomes a header value of its own, in order, so {"inline", "attachment;
    // name=second.bin"} shows that a value without a name is passed over. The lower-case header
    // name checks that lookup ignores case.
    for (const char* v : c.values) h.Add("content-disposition", v);
    EXPECT_EQ(getResponseFileName(h), c.name) << c.values.back();
  }
  EXPECT_EQ(getResponseFileName(HttpHeaders{}), "");
}

// Single quotes go only around one character: "'x'" has size 3 and is stripped, "'xy'" has size 4
// and is kept. "--two" shows that just the first dash is replaced.
TEST(ResponseFileNameTest, Cleaning) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\b/c<d:e*f?g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"`quoted`", "quoted"},
      {"`a`b`", "`a`b`"},
      {"'x'", "x"},
      {"'xy'", "'xy'"},
      {"\"name\"", "name"},
      {"na\"me", "name"},
      {"-dash", "_dash"},
      {"--two", "_-two"},
  };
  for (const auto& c : cases) EXPECT_EQ(standardDownloadFileName(c.in), c.out) << c.in;
}

TEST_F(ResponseHelpersTest, SavingAFileResponse) {
  HttpResponse nameless = response(200, "data", "application/octet-stream");
  auto err = HandleFileResponse(nameless);
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().GetErrorMessage(), "[OPENAPI_ERROR]Failed to download file. Cause: File name does not exist.");

  std::string cwd = std::filesystem::current_path();
  // The header gives a bare file name, so the download is expected in the working directory;
  // moving there keeps it inside the temporary directory.
  std::filesystem::current_path(dir_.path());
  HttpResponse named = response(200, "data", "application/octet-stream");
  named.headers.Add("Content-Disposition", "attachment; fileName=out.bin");
  auto saved = HandleFileResponse(named);
  // Goes back before the assertion, since a failing ASSERT returns at once and would leave later
  // tests in the wrong directory.
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(saved) << saved.error().errMessage;
  EXPECT_EQ(ReadFile(dir_ / "out.bin"), "data");
}

// The empty results have different causes: a code below "message" is not searched, an empty array
// holds no code, an object inside a nested array is not reached, a bare string has no members, and
// "not json" fails to parse. With codes "" and "X" the empty one is skipped and "X" is returned.
TEST(ErrInfoTest, FindsTheCode) {
  struct Case {
    const char* body;
    const char* code;
  } cases[] = {
      {R"({"error_code":"APIGW.0301","error_msg":"x"})", "APIGW.0301"},
      {R"({"error":{"code":403}})", "403"},
      {R"({"Error":{"CODE":1.5}})", "1.5"},
      {R"([{"a":1},{"errCode":"E1"}])", "E1"},
      {R"({"message":{"error_code":"hidden"}})", ""},
      {R"({"errorCode":["first","second"]})", "first"},
      {R"({"a":{"code":"PLAIN"},"b":{"code":"SVC.1"}})", "SVC.1"},
      {R"({"a":{"code":""},"b":{"code":"X"}})", "X"},
      {R"({"code":[]})", ""},
      {R"({"list":[[{"code":"deep"}]]})", ""},
      {R"("just text")", ""},
      {"not json", ""},
      {R"({"code":"\u4e2d"})", "\xE4\xB8\xAD"},
      {R"({"code":"\uZZZZ"})", ""},
      {R"({"code":1e21})", "1000000000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetErrInfo(c.body), c.code) << c.body;
  // An answer of 100,000 nested objects is no answer with a code, not a crash.
  std::string deep;
  // Each round opens one more object, and the matching braces are added afterwards. The text is
  // well formed, so it is the nesting check that refuses it, before the parser or collect can
  // recurse.
  for (int i = 0; i < 100000; ++i) deep += R"({"a":)";
  deep += "1" + std::string(100000, '}');
  EXPECT_EQ(GetErrInfo(deep), "");
}

}  // namespace
}  // namespace orvex::model
