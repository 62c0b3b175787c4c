/*
 * Tests the identity requests from body building to token reading. Most tests pass hand-made
 * values straight to one function and compare the result; the fixture test at the end builds a
 * command and sends it over two hosts with canned replies. The station and the identity host list
 * are shared state that outlives a single call, so the tests that depend on them set them
 * explicitly.
 */
#include "cli/identity_request.h"

#include <gtest/gtest.h>

#include "cli/credentials_test_support.h"

namespace orvex::cli {
namespace {

using namespace testing;

TEST(IdentityBody, DottedNamesBecomeNestedObjects) {
  common::InputParams body;
  // The three names share the prefix "auth", which shows that siblings are merged and not
  // overwritten. "methods" has to come out as a list with one element.
  body["auth.identity.methods"] = NewBodyParam("token");
  // The backslash and the quote must survive as typed; the JSON text below escapes them once more
  // and decodes to the same four-character mix of letters and signs plus the final 1.
  body["auth.identity.token.id"] = NewBodyParam("t\\k\"1", true);
  body["auth.scope.project.name"] = NewBodyParam("r1");
  EXPECT_EQ(getAuthBody(body), nlohmann::json::parse(R"({"auth":{"identity":{"methods":["token"],
            "token":{"id":"t\\k\"1"}},"scope":{"project":{"name":"r1"}}}})"));

  // A text in the way of a deeper member is replaced by an object.
  nlohmann::json obj = {{"a", "x"}};
  // Called directly, because the conflict needs an object that already holds a text under "a".
  getBodyMap({"a", "b"}, "v", obj);
  EXPECT_EQ(obj, nlohmann::json::parse(R"({"a":{"b":"v"}})"));
}

TEST(IdentityOperations, PathsMethodsAndQueryParameters) {
  struct Case {
    std::string_view op;
    const char* method;
    const char* path;
  } cases[] = {
      {kListRegions, "GET", "/v3/regions"},
      {kListProjects, "GET", "/v3/projects"},
      {kCreateProject, "POST", "/v3/projects"},
      {kListAuthDomains, "GET", "/v3/auth/domains"},
      {kCreateAgencyToken, "POST", "/v3/auth/tokens"},
      {kCreateScopedToken, "POST", "/v3/auth/tokens"},
      {kCreateUserTokenByPassword, "POST", "/v3/auth/tokens"},
      {kCreateTemporaryAccessKeyByAgency, "POST", "/v3.0/OS-CREDENTIAL/securitytokens"},
  };
  for (const auto& c : cases) {
    // A fresh command per case, so the parameter count cannot come from the case before.
    model::Command cmd;
    ASSERT_TRUE(buildIamApiCommand(cmd, c.op)) << c.op;
    EXPECT_EQ(cmd.Request.Method, c.method) << c.op;
    EXPECT_EQ(cmd.Request.Path, c.path) << c.op;
    // The four are name, parent_id, per_page and page.
    EXPECT_EQ(cmd.Params.size(), c.op == kListProjects ? 4u : 0u) << c.op;
  }
  model::Command cmd;
  // Formed like the known names but absent from the table, so it has to fail with the name in the
  // message.
  auto bad = buildIamApiCommand(cmd, "KeystoneListUsers/v3");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), common::CliTagError(common::GetMessageWithOneParam("OPERATION_INVALID_NOTIP_ERROR",
                                                                            "KeystoneListUsers/v3")));
}

TEST(IdentityHosts, RegionGroupElseTheDefaultHost) {
  resource::EndpointList list;
  // Region r1 has two groups; late.test sits in the second and must not appear in the result.
  list.GroupList = {{"r1", "g1", "", {"iam.r1.test", "iam2.r1.test"}}, {"r1", "g2", "", {"late.test"}},
                    {"r2", "g3", "", {"iam.r2.test"}}};
  EXPECT_EQ(getIamHostByRegion("r1", &list), (std::vector<std::string>{"iam.r1.test", "iam2.r1.test"}));
  EXPECT_EQ(getIamHostByRegion("r9", &list), (std::vector<std::string>{"identity.ostrelsky.example"}));
  EXPECT_EQ(getIamHostByRegion("r1", nullptr), (std::vector<std::string>{"identity.ostrelsky.example"}));
  // The editions without regional identity endpoints read no metadata.
  config::SetStationForTest("europe");
  // The command stays empty, which is enough because this station returns before the endpoint list
  // is asked for.
  model::Command cmd;
  EXPECT_EQ(buildIamServiceHost(cmd, "r1"), (std::vector<std::string>{"identity.ostrelsky.example"}));
  // Set back so that later tests in the same process do not run with "europe".
  config::SetStationForTest("");
}

TEST(IdentityAnswers, TokenFromTheSubjectHeader) {
  // Builds the expected error by hand instead of calling AuthFailedError, so a change of its
  // message or tag shows up here.
  const auto failed = [](std::string cause) {
    return common::CliErrorType{common::GetMessageWithOneParam("AUTH_FAILED_ERROR", cause), common::ErrTag::OpenApi};
  };
  // A non-empty token marks a case that should succeed, and err is then ignored; with an empty
  // token only err is compared.
  struct Case {
    const char* name;
    model::HttpResponse resp;
    std::string token, expires;
    common::CliErrorType err;
  } cases[] = {
      {"token with ISO expiry",
       Json(201, {{"token", {{"expires_at", "2030-01-02T03:04:05.123456Z"}}}}, {{"X-Subject-Token", "tk"}}), "tk",
       "1893553445", {}},
      {"token with offset expiry",
       Json(201, {{"token", {{"expires_at", "2030-01-02T11:04:05+08:00"}}}}, {{"X-Subject-Token", "tk"}}), "tk",
       "1893553445", {}},
      {"token without expiry", Reply(201, "", {{"X-Subject-Token", "tk"}}), "tk", "", {}},
      {"token with a non-JSON body", Reply(200, "<html>", {{"X-Subject-Token", "tk"}}), "tk", "", {}},
      {"empty header", Reply(201, "{}", {{"X-Subject-Token", ""}}), "", "",
       failed("there is no token in the response header.")},
      {"2xx without header", Reply(201, R"({"x":1})"), "", "", failed(R"({"x":1})")},
      {"wrong password", Reply(401, R"({"error":{"message":"The username or password is wrong."}})"), "", "",
       failed(R"({"error":{"message":"The username or password is wrong."}})")},
      {"500 without body", Reply(500, ""), "", "", failed("API response status code is 500")},
  };
  // Both dated cases name the same instant: 11:04:05 at +08:00 is 03:04:05 UTC, or 1893553445, and
  // the microseconds are dropped.
  for (auto& c : cases) {
    auto r = obtainTokenFromRsp(&c.resp);
    if (!c.token.empty()) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().errMessage;
      EXPECT_EQ(r->Token.str(), c.token) << c.name;
      EXPECT_EQ(r->ExpiresAt, c.expires) << c.name;
      continue;
    }
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.err) << c.name;
  }
  auto none = obtainTokenFromRsp(nullptr);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), failed(common::GetMessage("RESPONSE_EMPTY_ERROR")));
}

// With "-01:30" the offset is -5400 seconds, and subtracting it moves the result 5400 later. A
// time without a zone, month 13, plain words and null give no value instead of a guess.
TEST(IdentityAnswers, ExpiryForms) {
  struct Case {
    nlohmann::json v;
    std::optional<long long> at;
  } cases[] = {
      {1893553445, 1893553445},
      {"1893553445", 1893553445},
      {"2030-01-02T03:04:05Z", 1893553445},
      {"2030-01-02T03:04:05.5-01:30", 1893553445 + 5400},
      {"2030-01-02 03:04:05Z", 1893553445},
      {"2030-01-02T03:04:05", std::nullopt},
      {"2030-13-02T03:04:05Z", std::nullopt},
      {"tomorrow", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseExpiry(c.v), c.at) << c.v.dump();
}

// Adds nothing to the fixture; it gives the sending tests a suite name of their own.
class IdentitySendTest : public CredTest {};

TEST_F(IdentitySendTest, HostsAreTriedInTurn) {
  // Filled in advance, so buildIamCommand finds a non-empty list and resolves no endpoints.
  IamHostList() = {"down.test", "up.test"};
  routes_.Add("POST", "/v3/auth/tokens", {sso::testing::Refused()}, "down.test");
  routes_.Add("POST", "/v3/auth/tokens", {TokenReply("tk")}, "up.test");
  ctx_->Command->Profile = std::make_shared<config::Profile>();
  ctx_->BodyParams["auth.identity.methods"] = NewBodyParam("password");
  ASSERT_TRUE(buildIamCommand(*ctx_, kCreateUserTokenByPassword));
  EXPECT_EQ(ctx_->Command->Service, "iam");
  // This is the type held by the command; the one sent, checked further down, is the plain
  // "application/json" that sendToIamHosts sets on each request.
  EXPECT_EQ(ctx_->Command->Request.ContentType, "application/json;charset=UTF-8");
  auto token = obtainAccountTokenFromRemote(*ctx_);
  ASSERT_TRUE(token) << token.error().errMessage;
  EXPECT_EQ(token->Token.str(), "tk");
  // One request per host: the refused connection to down.test is recorded first, so index 1 is
  // up.test.
  ASSERT_EQ(routes_.requests.size(), 2u);
  EXPECT_EQ(routes_.requests[1].url.String(), "https://up.test/v3/auth/tokens");
  EXPECT_EQ(routes_.requests[1].headers.Get("Content-Type"), "application/json");
  // No signer is passed for a token request, so nothing may have signed it.
  EXPECT_FALSE(routes_.requests[1].headers.Has("Authorization"));

  // Both down: the second host's failure is reported.
  Routes down;
  down.Add("POST", "/v3/auth/tokens", {Reply(500, "first")}, "down.test");
  down.Add("POST", "/v3/auth/tokens", {Reply(500, "second")}, "up.test");
  // The same context can send again because the first run wiped only its copies of the body. Each
  // failure replaces the one before, so "second" is what remains.
  auto failed = obtainAccountTokenFromRemote(*ctx_);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().errMessage, common::GetMessageWithOneParam("AUTH_FAILED_ERROR", "second"));
}

}  // namespace
}  // namespace orvex::cli
