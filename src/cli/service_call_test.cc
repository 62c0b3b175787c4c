/*
 * Runs the sending loop and the answer handling against a scripted HTTP client instead of real
 * hosts. A test queues outcomes in the script, calls restInvoke or processResponse, then compares
 * the recorded requests, the result and the text that reached the console or the writer. The
 * console stream, client factory, sleep function and run flags belong to the whole process, so
 * SetUp sets them for each test and a test that changes more of them has to put those back itself.
 */
#include "cli/service_call.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/run_flags.h"
#include "common/test_support.h"
#include "model/fake_http_client.h"
#include "model/send_request.h"

namespace orvex::cli {
namespace {

using Fake = model::FakeHttpClient;

// Returns at once, so a pause asked for by the code under test costs no time.
void NoPause(std::chrono::milliseconds) {}

// An empty `type` leaves the Content-Type header out altogether, which the "no content type" row
// needs.
model::HttpResponse Answer(int status, std::string body, std::string type = "application/json") {
  model::HttpResponse r = Fake::Response(status, std::move(body));
  if (!type.empty()) r.headers.Set("Content-Type", type);
  return r;
}

class ServiceCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script is shared with the installed client: tests put outcomes in and read back the
    // requests it recorded.
    script_ = std::make_shared<Fake::Script>();
    oldFactory_ = Fake::Install(script_);
    model::SetSleepFunction(&NoPause);
    // The console and the context's writer are two separate streams, so a test can tell which of
    // them a text went to.
    common::SetConsoleStream(&console_);
    common::SetAnsiColor(false);
    // Set anew for each test, since AnswerHandling switches it off.
    common::WarnMode = true;
    common::DryRunFlag = false;
    common::MessageLanguage = "en";
    ASSERT_TRUE(profile_.SetKeyAndNonceByDea(util::Dea::Intl, "false"));
    // EachHostGetsASignedRequest looks for this access key in the Authorization header.
    ASSERT_TRUE(profile_.SetAkAndSk("cli-access-key", "cli-secret-key", "AKTEST", "SKTEST"));
    ctx_.Command = model::NewCommand();
    ctx_.Command->Service = "CMP";
    ctx_.Write = &writer_;
  }
  void TearDown() override {
    model::SetHttpClientFactory(oldFactory_);
    model::SetSleepFunction(nullptr);
    // The console stream points at a member of the fixture, so it must be detached before the
    // fixture is destroyed.
    common::SetConsoleStream(nullptr);
    common::DryRunFlag = false;
  }

  // A request over `hosts` as request assembly leaves it.
  model::CLIRequest Request(std::vector<std::string> hosts, bool auth = true) {
    model::CLIRequest req;
    req.Scheme = "https";
    req.Method = "get";
    req.Path = "/v1/p1/servers";
    req.Query = "?limit=10";
    req.HostList = hosts;
    // One mode for each host, in the same order; the two lists must have equal length or
    // restInvoke refuses the request.
    req.AuthMode.assign(hosts.size(), "AKSK");
    req.XApiExplorerAuth = auth;
    // Also overwrites debug_, so a test that wants other debug values has to set them after
    // calling Request().
    debug_.Path = req.Path;
    debug_.Query = req.Query;
    debug_.HostList = hosts;
    return req;
  }
  // Hosts in the order they were contacted; a host asked twice would appear twice.
  std::vector<std::string> HostsAsked() const {
    std::vector<std::string> hosts;
    for (const auto& r : script_->requests) hosts.push_back(r.url.host);
    return hosts;
  }

  std::shared_ptr<Fake::Script> script_;
  model::HttpClientFactory oldFactory_;
  std::ostringstream console_, writer_;
  config::Profile profile_{"default"};
  model::CLIDebugRequest debug_;
  model::Context ctx_;
};

// A row queues one outcome for each host it expects to be asked. With 503, 404 and 500 the loop
// passes all three hosts and hands back the 500 as a response without an error; with 302 the first
// host already ends it.
TEST_F(ServiceCallTest, HostsAreTriedInTurnUntilOneSucceedsOrTheLastAnswers) {
  struct Case {
    const char* name;
    std::vector<model::FakeHttpClient::Outcome> outcomes;
    std::vector<std::string> asked;
    int status;         // of the answer that stands; 0: none
    std::string error;  // of the outcome; "" for none
  } cases[] = {
      {"first succeeds", {Answer(200, "{}")}, {"a.example"}, 200, ""},
      {"503, then 404, then the last answers 500",
       {Answer(503, "busy"), Answer(404, "{\"error_code\":\"X\"}"), Answer(500, "oops")},
       {"a.example", "b.example", "c.example"},
       500,
       ""},
      {"last host 404 stands", {Answer(404, "{}"), Answer(404, "{}"), Answer(404, "{\"last\":1}")},
       {"a.example", "b.example", "c.example"}, 404, ""},
      {"redirect status is a success", {Answer(302, "")}, {"a.example"}, 302, ""},
      {"transport failure on the last host",
       {Answer(404, "{}"), Answer(404, "{}"), Fake::Failure(model::TransportErrorKind::Other, "tls: bad record")},
       {"a.example", "b.example", "c.example"},
       0,
       "[OPENAPI_ERROR]tls: bad record"},
  };
  for (const auto& c : cases) {
    // All rows share one script, so the requests and outcomes of the previous row are cleared
    // first.
    script_->requests.clear();
    script_->outcomes.assign(c.outcomes.begin(), c.outcomes.end());
    console_.str("");
    // debug_ goes in by reference, so restInvoke sees what Request() wrote to it, whichever
    // argument is evaluated first.
    InvokeResult r = restInvoke(Request({"a.example", "b.example", "c.example"}), debug_, &profile_, &writer_);
    EXPECT_EQ(HostsAsked(), c.asked) << c.name;
    EXPECT_EQ(r.response ? r.response->statusCode : 0, c.status) << c.name;
    EXPECT_EQ(r.err ? r.err->GetErrorMessage() : "", c.error) << c.name;
    // Answers of hosts that are not the last reach only the trace and the log.
    EXPECT_EQ(console_.str(), "") << c.name;
    EXPECT_EQ(writer_.str(), "") << c.name;
  }
}

// A refused connection carries the Network tag, while a transport failure of kind Other is
// expected as [OPENAPI_ERROR] in the table above.
TEST_F(ServiceCallTest, ConnectionFailuresKeepTheirTag) {
  script_->outcomes = {Fake::Failure(model::TransportErrorKind::ConnectRefused, "connection refused")};
  InvokeResult r = restInvoke(Request({"a.example"}), debug_, &profile_, &writer_);
  ASSERT_TRUE(r.err);
  EXPECT_EQ(r.err->errTag, common::ErrTag::Network);
}

TEST_F(ServiceCallTest, EachHostGetsASignedRequest) {
  // The 404 makes the loop move on, so there are two sent requests to compare.
  script_->outcomes = {Answer(404, "{}"), Answer(200, "{}")};
  model::CLIRequest req = Request({"a.example", "b.example"});
  req.Headers["x-trace-id"] = common::MakeInputParam("t1");
  InvokeResult r = restInvoke(req, debug_, &profile_, &writer_);
  ASSERT_TRUE(r.response);
  ASSERT_EQ(script_->requests.size(), 2u);
  // Both requests must show the same normal form: "get" is sent as "GET", "?limit=10" loses its
  // question mark, and the header typed as x-trace-id is found as X-Trace-Id.
  for (const auto& sent : script_->requests) {
    EXPECT_EQ(sent.method, "GET") << sent.url.host;
    EXPECT_EQ(sent.url.path, "/v1/p1/servers") << sent.url.host;
    EXPECT_EQ(sent.url.rawQuery, "limit=10") << sent.url.host;
    EXPECT_EQ(sent.headers.Get("Content-Type"), "application/json") << sent.url.host;
    EXPECT_EQ(sent.headers.Get("X-Trace-Id"), "t1") << sent.url.host;
    EXPECT_TRUE(sent.headers.Get("Authorization").starts_with("SDK-HMAC-SHA256 Access=AKTEST,")) << sent.url.host;
  }
}

// The three cases fail before anything is sent, so no outcomes are queued and the script must
// still be without requests at the end.
TEST_F(ServiceCallTest, ProblemsOfTheRequestItself) {
  {
    model::CLIRequest req = Request({"a.example", "b.example"});
    // Leaves two hosts with a single mode.
    req.AuthMode.pop_back();
    InvokeResult r = restInvoke(req, debug_, &profile_, &writer_);
    EXPECT_EQ(r.err->GetErrorMessage(), "[CLI_ERROR]Failed to access target API. Cause: host build error");
  }
  {
    model::CLIRequest req = Request({"a.example", "b.example"});
    req.Body.kind = model::RequestBody::Kind::Unsupported;
    InvokeResult r = restInvoke(req, debug_, &profile_, &writer_);
    EXPECT_EQ(r.err->GetErrorMessage(), "[CLI_ERROR]Failed to access target API. Cause: invalid request data");
  }
  {
    // Credentials that cannot be attached move on; the last host's failure stands.
    config::Profile empty("e");
    // Unlike profile_, this one never gets an access key pair, so attaching the credentials is
    // what fails.
    ASSERT_TRUE(empty.SetKeyAndNonceByDea(util::Dea::Intl, "false"));
    InvokeResult r = restInvoke(Request({"a.example", "b.example"}), debug_, &empty, &writer_);
    ASSERT_TRUE(r.err);
    EXPECT_EQ(r.err->errTag, common::ErrTag::Cli);
    EXPECT_TRUE(r.err->errMessage.starts_with("Failed to access target API. Cause: ")) << r.err->errMessage;
    EXPECT_FALSE(r.response);
  }
  EXPECT_TRUE(script_->requests.empty());
}

TEST_F(ServiceCallTest, DryRunPrintsTheFirstHostOnly) {
  common::DryRunFlag = true;
  model::CLIRequest req = Request({"a.example", "b.example"});
  // Differs from the request's own "?limit=10", so the check below proves that the printed URL
  // takes its query from the debug request, where values are masked.
  debug_.Query = "?token=****";
  InvokeResult r = restInvoke(req, debug_, &profile_, &writer_);
  EXPECT_FALSE(r.err);
  EXPECT_FALSE(r.response);
  EXPECT_TRUE(script_->requests.empty());
  EXPECT_NE(writer_.str().find("GET https://a.example/v1/p1/servers?token=****"), std::string::npos) << writer_.str();
  EXPECT_EQ(writer_.str().find("b.example"), std::string::npos) << writer_.str();
}

TEST_F(ServiceCallTest, AnswerHandling) {
  common::WarnMode = false;  // no error-centre lookup here
  // The longest error body that is still printed: 2000 bytes go to the writer, while the 2001 of
  // the next row give an error that points to the log.
  const std::string body2000(2000, 'x');
  struct Case {
    const char* name;
    model::HttpResponse resp;
    std::string written;  // to the context's writer
    std::string error;
  } cases[] = {
      {"fault body printed", Answer(500, body2000, "text/plain"), body2000 + "\n", ""},
      {"fault body too long", Answer(502, body2000 + "y", "text/plain"), "",
       "[OPENAPI_ERROR]Calling failed. Status code: 502. Response body information is too long. For details, see the "
       "log."},
      {"html error page", Answer(404, "<html>no</html>", "text/html; charset=utf-8"), "<html>no</html>\n", ""},
      {"no content type", Answer(400, "plain words", ""), "plain words\n", ""},
      {"empty error body", Answer(400, "", "application/json"), "", ""},
      {"client error through output", Answer(400, "{\"error_code\":\"E1\"}"),
       "{\n  \"error_code\": \"E1\"\n}\n", ""},
      {"success", Answer(200, "{\"a\":1}"), "{\n  \"a\": 1\n}\n", ""},
      {"xml as json", Answer(200, "<r><a>1</a></r>", "application/xml"), "{\n  \"r\": {\n    \"a\": \"1\"\n  }\n}\n",
       ""},
  };
  // Not const, because processResponse takes a pointer to a response it may change.
  for (auto& c : cases) {
    writer_.str("");
    auto r = processResponse(&c.resp, ctx_);
    EXPECT_EQ(writer_.str(), c.written) << c.name;
    EXPECT_EQ(r ? "" : r.error().GetErrorMessage(), c.error) << c.name;
  }
  auto none = processResponse(nullptr, ctx_);
  EXPECT_EQ(none.error().GetErrorMessage(), "[OPENAPI_ERROR]Failed to read response data. Cause: Response is empty.");
  model::HttpResponse cut = Answer(200, "{\"a\"");
  // Stands for a read that broke off; its text becomes the cause in the message, although the
  // status is 200.
  cut.bodyError = "unexpected EOF";
  EXPECT_EQ(processResponse(&cut, ctx_).error().GetErrorMessage(),
            "[CLI_ERROR]Failed to read response data. Cause: unexpected EOF");
}

// A body that is not valid XML does not make the call fail: the result is a success, and both the
// warning and the raw body go to the console. The cause is the parser's own wording, so only the
// start and the end are compared.
TEST_F(ServiceCallTest, XmlThatDoesNotParseIsPrintedRawAfterAWarning) {
  model::HttpResponse resp = Answer(200, "<r><a>", "application/xml");
  ASSERT_TRUE(processResponse(&resp, ctx_));
  EXPECT_EQ(writer_.str(), "");
  const std::string out = console_.str();
  EXPECT_TRUE(out.starts_with("The xml data cannot be formatted and will be output as is. Cause: ")) << out;
  EXPECT_TRUE(out.ends_with("\n<r><a>\n")) << out;
}

TEST_F(ServiceCallTest, AfterRequestHookReplacesTheRenderer) {
  std::string seen;
  // The hook receives the body as it came, {"t":1}, not the indented form that the formatter would
  // write.
  ctx_.Command->HandleAfterRequest = [&](const std::string& body, const model::HttpResponse& r, model::Context&) {
    seen = body + "|" + std::to_string(r.statusCode);
  };
  model::HttpResponse ok = Answer(201, "{\"t\":1}");
  ASSERT_TRUE(processResponse(&ok, ctx_));
  EXPECT_EQ(seen, "{\"t\":1}|201");
  EXPECT_EQ(writer_.str(), "");
}

TEST_F(ServiceCallTest, DownloadsAreSavedWhateverTheStatus) {
  testing_support::TempDir dir;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  common::YesFlag = true;
  model::HttpResponse resp = Answer(404, "PK-bytes", "application/octet-stream");
  // The name of the saved file comes from this header.
  resp.headers.Set("Content-Disposition", "attachment; fileName=report.zip");
  auto r = processResponse(&resp, ctx_);
  // Goes back before the first ASSERT, which would leave the function and keep the process in the
  // temporary directory.
  std::filesystem::current_path(old);
  common::YesFlag = false;
  ASSERT_TRUE(r) << r.error().GetErrorMessage();
  EXPECT_EQ(testing_support::ReadFile(dir / "report.zip"), "PK-bytes");
  EXPECT_EQ(writer_.str(), "");
  // Parameters after the semicolon do not disturb the match on the start of the type.
  EXPECT_TRUE(isFileResponse(Answer(200, "", "application/zip; x=1")));
  EXPECT_FALSE(isFileResponse(Answer(200, "", "application/octet-stream+application/xml")));
}

}  // namespace
}  // namespace orvex::cli
