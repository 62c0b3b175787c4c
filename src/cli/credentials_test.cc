/*
 * Runs setProfile against canned HTTP answers and checks which credentials a call ends up with. A
 * test types parameters with Auth and Option or saves profiles with SaveConfig, then lets Run call
 * setProfile. It judges the outcome by the returned error text, the requests recorded by Routes
 * and the profile left on the command. Where a test has several steps, a new Routes object, a new
 * context or both keep the requests and parameters of one step out of the next.
 */
#include "cli/credentials.h"

#include <gtest/gtest.h>

#include "cli/credentials_test_support.h"
#include "common/editions.h"

namespace orvex::cli {
namespace {

using namespace testing;

// Serves as the answer of both the security token path and the metadata path. It expires at
// 1700003600, one hour after the fixed clock, so the credentials still count as current during a
// test.
const nlohmann::json kCredential = {
    {"credential", {{"access", "TAK"}, {"secret", "TSK"}, {"securitytoken", "TST"}, {"expires_at", kNow + 3600}}}};

constexpr const char* kTokens = "/v3/auth/tokens";
constexpr const char* kSecurityTokens = "/v3.0/OS-CREDENTIAL/securitytokens";
constexpr const char* kMetadata = "/openstack/latest/securitykey";

// Prepares a good answer for each of the three identity paths, so a test only has to add the
// answer that should differ. Adding the same method and path again takes the place of the prepared
// one, which is how the 401 tests work.
class ChoiceTest : public CredTest {
 protected:
  void SetUp() override {
    CredTest::SetUp();
    routes_.Add("POST", kTokens, {TokenReply("tk")});
    routes_.Add("POST", kSecurityTokens, {Json(201, kCredential)});
    routes_.Add("GET", kMetadata, {Json(200, kCredential)});
  }
  void TearDown() override {
    // The station outlives a single test, so it is put back here; otherwise "europe" from one test
    // would change the road taken in the next.
    config::SetStationForTest("");
    CredTest::TearDown();
  }
  // Returns an empty string on success and the full error text otherwise, so one comparison covers
  // both outcomes. The region is fixed to r1; a test that needs another one calls setProfile
  // itself.
  std::string Run() {
    common::InputParam region;
    region.Value = "r1";
    auto r = setProfile(*ctx_, region);
    return r ? std::string() : r.error().GetErrorMessage();
  }
};

// Each row types one combination of parameters and expects either a local decision without a
// request, or exactly one request to a given path.
TEST_F(ChoiceTest, TypedCredentialsChooseTheRoad) {
  const std::string use = "[USE_ERROR]";
  struct Case {
    const char* name;
    // Matters for agency options typed with access keys: on cn they lead to temporary keys from
    // the security token path, on europe to a token. An explicit cli-mode of agency gives a token
    // on cn too.
    const char* station;
    // The auth pairs land in AuthParams and the options in Options, so cli-mode has to be listed
    // in the second group to be seen as an option.
    std::vector<std::pair<std::string, std::string>> auth, options;
    // Empty means success. In the combination errors, the parameter that was given appears in the
    // spelling typed, such as access-key, while its missing partners appear in their cli- form.
    std::string err;
    const char* path;  // the one request sent, or nullptr
    // The mode left on the command after success; rows with an error leave it empty because it is
    // not compared there.
    const char* mode;
  } cases[] = {
      {"access keys", "cn", {{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}}, {}, "", nullptr, "AKSK"},
      {"access keys with mode AKSK", "cn", {{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}},
       {{"cli-mode", "AKSK"}}, "", nullptr, "AKSK"},
      {"access keys with mode token", "cn", {{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}},
       {{"cli-mode", "token"}},
       use + common::GetMessageWithThreeParam("MODE_NOT_MATCH_OTHER_AUTH_PARAMS_ERROR", "AKSK", "cli-mode", "AKSK"),
       nullptr, ""},
      {"access key alone", "cn", {{"access-key", "AK"}}, {},
       use + common::GetMessageWithOneParam("CONFIG_PARAM_MUST_COMBINE_ERROR", "access-key,cli-secret-key"),
       nullptr, ""},
      {"user alone", "cn", {{"cli-username", "u"}}, {},
       use + common::GetMessageWithOneParam("CONFIG_PARAM_MUST_COMBINE_ERROR", "cli-username,cli-password,cli-domain"),
       nullptr, ""},
      {"short user alone", "cn", {{"username", "u"}}, {},
       use + common::GetMessageWithOneParam("CONFIG_PARAM_MUST_COMBINE_ERROR", "username,cli-password,cli-domain"),
       nullptr, ""},
      {"account", "cn", {{"cli-username", "u"}, {"cli-password", "p"}, {"cli-domain", "d"}}, {}, "", kTokens,
       "token"},
      {"account with a mode", "cn", {{"cli-username", "u"}, {"cli-password", "p"}, {"cli-domain", "d"}},
       {{"cli-mode", "token"}},
       use + common::GetMessageWithOneParam("MODE_CANNOT_EXISTS_WITH_ACCOUNT_ERROR", "cli-mode"), nullptr, ""},
      {"typed token", "cn", {{"cli-x-auth-token", "typed"}}, {}, "", kTokens, "token"},
      {"agency options with keys on cn", "cn",
       {{"cli-agency-domain-name", "dn"}, {"cli-agency-name", "ag"}, {"cli-access-key", "AK"},
        {"cli-secret-key", "SK"}},
       {}, "", kSecurityTokens, "AKSK"},
      {"agency options with keys on europe", "europe",
       {{"cli-agency-domain-name", "dn"}, {"cli-agency-name", "ag"}, {"cli-access-key", "AK"},
        {"cli-secret-key", "SK"}},
       {}, "", kTokens, "token"},
      {"mode agency on cn", "cn",
       {{"cli-agency-domain-id", "di"}, {"cli-agency-name", "ag"}, {"cli-access-key", "AK"},
        {"cli-secret-key", "SK"}},
       {{"cli-mode", "agency"}}, "", kTokens, "token"},
      {"incomplete agency options", "cn", {{"cli-agency-name", "ag"}, {"cli-access-key", "AK"},
                                           {"cli-secret-key", "SK"}},
       {},
       use + common::GetMessageWithOneParam("CONFIG_PARAM_MUST_COMBINE_ERROR",
                                            "cli-agency-domain-id/cli-agency-domain-name,cli-agency-name"),
       nullptr, ""},
      {"instance metadata", "cn", {}, {{"cli-mode", "qvmAgency"}}, "", kMetadata, "AKSK"},
  };
  for (const auto& c : cases) {
    // This object receives the requests in place of the fixture's routes_, so the count starts
    // from zero for each row.
    Routes routes;
    routes.Add("POST", kTokens, {TokenReply("tk")});
    routes.Add("POST", kSecurityTokens, {Json(201, kCredential)});
    routes.Add("GET", kMetadata, {Json(200, kCredential)});
    config::SetStationForTest(c.station);
    // A new context drops the parameters typed by the previous row; the configuration object stays
    // the same for the whole table.
    ctx_ = model::NewContext();
    ctx_->Command->Conf = conf_;
    for (auto& [k, v] : c.auth) Auth(k, v);
    for (auto& [k, v] : c.options) Option(k, v);
    EXPECT_EQ(Run(), c.err) << c.name;
    EXPECT_EQ(routes.requests.size(), c.path ? 1u : 0u) << c.name;
    // The second condition keeps a row that sent nothing from indexing an empty vector after the
    // count check has already reported it.
    if (c.path && !routes.requests.empty()) {
      EXPECT_EQ(routes.requests[0].url.path, c.path) << c.name;
    }
    if (c.err.empty()) {
      EXPECT_EQ(Cmd().AuthMode, c.mode) << c.name;
    }
  }
}

// The typed access keys sign the token request while the agency options form its body. A typed
// project id becomes the scope.
TEST_F(ChoiceTest, AgencyBodiesAndTheirSigner) {
  config::SetStationForTest("europe");
  Auth("cli-agency-domain-id", "di");
  Auth("cli-agency-name", "ag");
  Auth("project-id", kProject);
  Auth("cli-access-key", "AK");
  Auth("cli-secret-key", "SK");
  ASSERT_EQ(Run(), "");
  auto sent = routes_.To(kTokens).at(0);
  EXPECT_TRUE(sent.headers.Get("Authorization").starts_with("SDK-HMAC-SHA256 Access=AK,")) << sent.headers.Get("Authorization");
  // Both sides are parsed before comparing, so key order and white space in the body do not
  // matter. The raw literal is cut in two only to insert kProject.
  EXPECT_EQ(nlohmann::json::parse(sent.body)["auth"], nlohmann::json::parse(std::string(R"({"identity":
            {"methods":["assume_role"],"assume_role":{"domain_id":"di","agency_name":"ag"}},
            "scope":{"project":{"id":")") + kProject + R"("}}})"));
  EXPECT_EQ(Cmd().GetToken()->str(), "tk");

  // A global service gets the agency domain as its scope.
  Routes routes;
  routes.Add("POST", kTokens, {TokenReply("tk")});
  // The agency options and keys stay in the context from the first run. Only the project id is
  // taken out, and global_ changes what the isGlobalService hook answers.
  ctx_->AuthParams.erase("project-id");
  global_ = true;
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(nlohmann::json::parse(routes.To(kTokens).at(0).body)["auth"]["scope"],
            nlohmann::json::parse(R"({"domain":{"id":"di"}})"));
}

// A refused exchange is not an error of the call: Run succeeds, the token stays as typed and the
// user sees just the tip.
TEST_F(ChoiceTest, ATypedTokenStaysInUseWhenTheExchangeFails) {
  routes_.Add("POST", kTokens, {Reply(401, R"({"error":"expired"})")});
  Auth("cli-x-auth-token", "typed");
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(Cmd().GetToken()->str(), "typed");
  EXPECT_EQ(Output(), common::GetMessage("EXCHANGE_CURRENT_TOKEN_FAILED_TIPS") + "\n");
}

TEST_F(ChoiceTest, AFailedPasswordTokenPointsToAccessKeys) {
  routes_.Add("POST", kTokens, {Reply(401, "wrong password")});
  Auth("cli-username", "u");
  Auth("cli-password", "secret-pw");
  Auth("cli-domain", "d");
  // Debug output is switched on for this run so that the check at the end also covers the debug
  // lines, where the password must not appear.
  common::DebugFlag = true;
  const std::string err = Run();
  common::DebugFlag = false;
  // The message is nested: the server's body "wrong password" goes into the authentication error,
  // which in turn goes into the text that carries the support link.
  EXPECT_EQ(err, "[OPENAPI_ERROR]" + common::GetMessageWithTwoParam(
                                         "USER_PASSWORD_ACCESS_FAILED_ERROR",
                                         common::GetMessageWithOneParam("AUTH_FAILED_ERROR", "wrong password"),
                                         common::GetSupportUrl(common::docConfigure)));
  EXPECT_EQ(Output().find("secret-pw"), std::string::npos);
}

TEST_F(ChoiceTest, ProjectIdTypedOrLookedUp) {
  // Tells setProfile that the command takes a project id. Without a typed one, the id then has to
  // be looked up.
  ctx_->Command->HasProjectIdParam = true;
  Auth("cli-access-key", "AK");
  Auth("cli-secret-key", "SK");
  Auth("project_id", kProject);
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(Cmd().ProjectId, kProject);
  EXPECT_EQ(ctx_->ProjectIdParam->Value, kProject);
  EXPECT_TRUE(routes_.requests.empty());

  // The same context runs again without the typed id, so the lookup asks for the project named
  // after the region, r1, and signs with the typed keys.
  ctx_->AuthParams.erase("project_id");
  routes_.Add("GET", "/v3/projects", {Json(200, {{"projects", {{{"id", kProject}, {"name", "r1"}}}}})});
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(Cmd().ProjectId, kProject);
  auto sent = routes_.To("/v3/projects");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url.rawQuery, "name=r1");
  EXPECT_TRUE(sent[0].headers.Get("Authorization").starts_with("SDK-HMAC-SHA256 Access=AK,"));

  // The value lacks the 32-character form of kProject and is refused. Eleven characters are just
  // the length of the [USE_ERROR] tag, so the rest of the wording is left open.
  Auth("cli-project-id", "not-32");
  EXPECT_EQ(Run().substr(0, 11), "[USE_ERROR]");
}

TEST_F(ChoiceTest, SourceProfileRules) {
  // This profile has its own keys as well as an agency target. The last row relies on that: it
  // takes the target di/ag from here but must sign with the keys of src.
  config::Profile own = AkSkProfile("own");
  own.AgencyDomainId = "di";
  own.AgencyName = "ag";
  // Works through an agency itself, so it may not serve as the source of another profile.
  config::Profile agency("deleg");
  agency.AuthMode = "agency";
  agency.AgencyName = "x";
  agency.AgencyDomainName = "y";
  agency.SourceProfile = "own";
  SaveConfig({own, AkSkProfile("src", "AKSRC", "SKSRC"), agency});
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> auth;
    std::string err;
  } cases[] = {
      {"itself", {{"cli-source-profile", "own"}},
       "[USE_ERROR]" + common::GetMessageWithOneParam("SOURCE_PROFILE_CAN_NOT_BE_ITSELF_ERROR", "own")},
      {"with typed keys", {{"cli-source-profile", "src"}, {"access-key", "AK"}, {"secret-key", "SK"}},
       "[USE_ERROR]" + common::GetMessage("SOURCE_PROFILE_CAN_NOT_SPECIFY_WITH_OTHERS_ERROR")},
      {"delegated source", {{"cli-source-profile", "deleg"}},
       "[USE_ERROR]" + common::GetMessageWithTwoParam("SOURCE_PROFILE_CAN_NOT_BE_AGENCY_MODE_ERROR", "agency", "deleg")},
      {"missing source", {{"cli-source-profile", "nobody"}},
       "[USE_ERROR]" + common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", "nobody")},
      // Without typed targets the target comes from the command's own profile.
      {"target from the own profile", {{"cli-source-profile", "src"}}, ""},
  };
  for (const auto& c : cases) {
    Routes routes;
    routes.Add("POST", kSecurityTokens, {Json(201, kCredential)});
    // Has to come before Option and Auth, since it replaces the context they write to. Reading the
    // file again also discards what the previous row changed in the loaded profiles.
    Reload();
    Option("cli-profile", "own");
    for (auto& [k, v] : c.auth) Auth(k, v);
    EXPECT_EQ(Run(), c.err) << c.name;
    // The rules are checked before anything is sent, so a refused source profile costs no request.
    EXPECT_EQ(routes.requests.size(), c.err.empty() ? 1u : 0u) << c.name;
    if (c.err.empty()) {
      auto sent = routes.To(kSecurityTokens).at(0);
      EXPECT_EQ(nlohmann::json::parse(sent.body)["auth"]["identity"]["assume_role"],
                nlohmann::json::parse(R"({"domain_id":"di","agency_name":"ag"})"));
      // AKSRC shows that the source profile signs; the current profile's own key would be AK1.
      EXPECT_TRUE(sent.headers.Get("Authorization").starts_with("SDK-HMAC-SHA256 Access=AKSRC,"));
    }
  }
}

// --- the configured profile ---------------------------------------------------

TEST_F(ChoiceTest, ConfiguredProfileTakesTheCallsRegionAndKeepsItsIds) {
  config::Profile p = AkSkProfile("p1");
  p.ProjectId = kProject;
  p.DomainId = kDomain;
  SaveConfig({p});
  common::InputParam region;
  // The stored profile has region r1, so r2 shows that the call's region wins over the configured
  // one.
  region.Value = "r2";
  ctx_->Command->HasProjectIdParam = true;
  ASSERT_TRUE(setProfile(*ctx_, region));
  EXPECT_EQ(Cmd().Region, "r2");
  EXPECT_EQ(Cmd().ProjectId, kProject);  // stored id kept for another region
  EXPECT_EQ(Cmd().DomainId, kDomain);
  EXPECT_EQ(Cmd().GetAKSKSecToken()->Ak.str(), "AK1");
  // The ids come from the stored profile, so neither a project nor a domain lookup is sent.
  EXPECT_TRUE(routes_.requests.empty());

  Reload();
  // Mode names are matched with their case: AKSK is accepted, aksk is not, and the error lists the
  // modes to choose from.
  Option("cli-mode", "aksk");
  EXPECT_EQ(Run(), "[USE_ERROR]" + common::GetMessageWithTwoParam(
                                       "CONFIG_ENUM_UNSUPPORT_ERROR", "cli-mode",
                                       config::BracketJoined(config::GetShowModeList())));
}

TEST_F(ChoiceTest, WithoutConfigurationTheInstanceMetadataIsTried) {
  conf_->GetLocalConfiguration();  // no file
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(Cmd().AuthMode, "AKSK");
  EXPECT_EQ(Cmd().GetAKSKSecToken()->SecurityToken.str(), "TST");
  EXPECT_EQ(Sent(kMetadata), 1u);

  // The metadata service now refuses the connection. The error expected below is still the one
  // about the missing configuration, not the connection failure.
  Routes down;
  down.Add("GET", kMetadata, {sso::testing::Refused()});
  ctx_ = model::NewContext();
  // The first run stored a metadata profile in the configuration object, so this half needs a new
  // one to start without a profile again.
  conf_ = std::make_shared<config::Conf>();
  conf_->GetLocalConfiguration();
  ctx_->Command->Conf = conf_;
  EXPECT_EQ(Run(), "[USE_ERROR]" + config::NoConfigExistError());
  EXPECT_EQ(down.To(kMetadata).size(), 1u);
}

}  // namespace
}  // namespace orvex::cli
