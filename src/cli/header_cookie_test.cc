#include "cli/header_cookie.h"

#include <gtest/gtest.h>

#include "cli/dry_run.h"
#include "cli/request_test_support.h"
#include "common/messages.h"

namespace orvex::cli {
namespace {

using testing::Api;
using testing::Required;

class HeaderCookieTest : public testing::RequestTest {
 protected:
  common::InputParamPtr Param(const std::string& value, bool secret = false) {
    auto p = common::MakeInputParam(value);
    p->IsEncrypt = secret;
    return p;
  }
  model::CLIRequest req_;
};

TEST_F(HeaderCookieTest, HeadersFromParametersAndTheirChecks) {
  auto list = Api("X-Ids.[N]", "header", "array<string>");
  list.CollectionFormat = "pipes";
  SetParams({Api("X-Trace", "header"), list, Required(Api("Authorization", "header")),
             Required(Api("X-Needed", "header"))});
  ctx_->HeaderParams["X-Trace"] = Param("t1");
  ctx_->HeaderParams["X-Ids.1"] = Param("a");
  ctx_->HeaderParams["X-Ids.2"] = Param("b", true);
  auto r = buildHeader(*ctx_, req_);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().GetErrorMessage(),
            "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", "X-Needed"));
  ctx_->HeaderParams["X-Needed"] = Param("n");
  ASSERT_TRUE(buildHeader(*ctx_, req_));
  EXPECT_EQ(req_.Headers.at("X-Ids")->Value, "a|b");
  EXPECT_EQ(req_.Headers.at("X-Trace").get(), ctx_->HeaderParams.at("X-Trace").get());
  // A dry run renders the masked values.
  common::DryRunFlag = true;
  ASSERT_TRUE(buildHeader(*ctx_, req_));
  EXPECT_EQ(req_.Headers.at("X-Ids")->Value, "a|****");

  for (const std::string& bad : {std::string("a\r\nX-Evil: 1"), std::string("a\nb"), std::string("a\0b", 3)}) {
    ctx_->HeaderParams["X-Trace"] = Param(bad);
    auto refused = buildHeader(*ctx_, req_);
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error().GetErrorMessage(),
              "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "header", "X-Trace"));
  }
}

TEST_F(HeaderCookieTest, SecretHeadersAreNamedOnTheRequest) {
  auto list = Api("X-Keys.[N]", "header", "array<string>");
  SetParams({Api("x-secret", "header"), Api("X-Note", "header"), list,
             Api("X-Plain-List.[N]", "header", "array<string>")});
  ctx_->HeaderParams["x-secret"] = Param("s", true);
  ctx_->HeaderParams["X-Note"] = Param("n");
  ctx_->HeaderParams["X-Keys.1"] = Param("a");
  ctx_->HeaderParams["X-Keys.2"] = Param("b", true);
  ctx_->HeaderParams["X-Plain-List.1"] = Param("c");
  ASSERT_TRUE(buildHeader(*ctx_, req_));
  model::HttpRequest http;
  addHeaderParams(req_, http);
  EXPECT_EQ(http.headers.Get("X-Secret"), "s");
  EXPECT_EQ(http.secretHeaders, (std::vector<std::string>{"X-Keys", "X-Secret"}));
}

TEST_F(HeaderCookieTest, ContentTypeOfEachRequest) {
  struct Case {
    const char* templateType;
    const char* headerName;  // a Content-Type header parameter, or nullptr
    const char* want;
  } cases[] = {{"", nullptr, "application/json"},
               {"application/xml", nullptr, "application/xml"},
               {"multipart/form-data; boundary=b", nullptr, "multipart/form-data; boundary=b"},
               {"application/xml", "content-type", "text/plain"}};
  for (const auto& c : cases) {
    model::CLIRequest req;
    req.ContentType = c.templateType;
    if (c.headerName) req.Headers[c.headerName] = Param("text/plain");
    model::HttpRequest http;
    buildReqContentType(req, http);
    addHeaderParams(req, http);
    EXPECT_EQ(http.headers.Values("Content-Type"), std::vector<std::string>{c.want}) << c.templateType;
  }
}

TEST_F(HeaderCookieTest, CookiesAreNamedPairsMaskedOnlyInADryRun) {
  auto ids = Api("ids.[N]", "cookie", "array<string>");
  ids.Style = "form";
  SetParams({Api("session", "cookie"), ids, Api("note", "cookie")});
  ctx_->CookieParams["session"] = Param("s1", true);
  ctx_->CookieParams["ids.1"] = Param("a");
  ctx_->CookieParams["ids.2"] = Param("b");
  ctx_->CookieParams["note"] = Param("two words;x");
  ASSERT_TRUE(buildCookie(*ctx_, req_));
  model::HttpRequest http;
  buildReqCookies(req_.Cookie, http);
  EXPECT_EQ(http.headers.Get("Cookie"), "ids=\"a,b\"; note=\"two wordsx\"; session=s1");
  common::DryRunFlag = true;
  ASSERT_TRUE(buildCookie(*ctx_, req_));
  EXPECT_EQ(req_.Cookie.at("session")->Value, "session=****");
}

TEST_F(HeaderCookieTest, DryRunPrintMasksCredentialHeaders) {
  model::HttpRequest http;
  http.method = "POST";
  http.headers.Add("Content-Type", "application/json");
  http.headers.Add("authorization", "SDK-HMAC-SHA256 Access=AK, Signature=abc");
  http.headers.Add("X-Auth-Token", "t1");
  http.headers.Add("X-Auth-Token", "t2");
  http.headers.Add("X-Sdk-Date", "20240101T000000Z");
  http.headers.Add("X-Multi", "a");
  http.headers.Add("X-Multi", "b");
  model::CLIRequest req;
  req.Body = {model::RequestBody::Kind::Text, R"({"a":"\u4e2d","b":[1]})"};
  buildRequestWhenDryRun(http, req, "https://h/v1/x?q=****", ctx_->Write);
  EXPECT_EQ(Written(),
            "POST https://h/v1/x?q=****\n"
            "Content-Type: application/json\n"
            "Authorization: ****\n"
            "X-Auth-Token: ****;****\n"
            "X-Sdk-Date: 20240101T000000Z\n"
            "X-Multi: a;b\n"
            "{\n  \"a\": \"中\",\n  \"b\": [\n    1\n  ]\n}\n");
  EXPECT_EQ(Console(), common::GetMessage("SKIP_INVOKE_IN_DRYRUN_MODE_TIPS") + "\n\n");

  // XML goes to the console; a multipart body is not shown.
  written_.str("");
  out_.str("");
  req.ContentType = "application/xml";
  req.Body = {model::RequestBody::Kind::Bytes, "<ApiRequestBodyMap>\n\t<a>1</a>\n</ApiRequestBodyMap>"};
  buildRequestWhenDryRun(http, req, "https://h/", ctx_->Write);
  EXPECT_NE(Console().find("\n<ApiRequestBodyMap>\n\t<a>1</a>\n</ApiRequestBodyMap>\n"), std::string::npos);
  written_.str("");
  req.Body = {model::RequestBody::Kind::Multipart, "--b\r\nsecret\r\n--b--\r\n"};
  buildRequestWhenDryRun(http, req, "https://h/", ctx_->Write);
  EXPECT_EQ(Written().find("secret"), std::string::npos);
}

}  // namespace
}  // namespace orvex::cli
