#include "cli/project_ids.h"

#include <gtest/gtest.h>

#include "cli/credentials_test_support.h"

namespace orvex::cli {
namespace {

using namespace testing;

TEST(IdAnswers, DomainAndParentProject) {
  struct Case {
    const char* body;
    std::string domain;  // id, or the error
    std::string project;
    bool emptyList;
  } cases[] = {
      {R"({"domains":[{"id":"d1"}],"projects":[{"id":"p1"}]})", "d1", "p1", false},
      {R"({})", "incorrect response body", "incorrect response body", false},
      {R"({"domains":{},"projects":{}})", "response body does not contain a domain ID", "response body is not an array",
       false},
      {R"({"domains":[],"projects":[]})", "response body does not contain a domain ID",
       "response body does not contain a project ID", true},
      {R"({"domains":[{"id":"a"},{"id":"b"}],"projects":[{"id":"a"},{"id":"b"}]})",
       "response body contains multiple domain IDs", "response body contains multiple project IDs", false},
      {R"({"domains":[{"id":""}],"projects":[{"id":3}]})", "response body does not contain a domain ID",
       "response body does not contain a project ID", false},
      {R"({"domains":["d"],"projects":["p"]})", "response body does not contain a domain ID",
       "response body does not contain a project ID", false},
  };
  for (const auto& c : cases) {
    auto body = nlohmann::json::parse(c.body);
    auto d = parseDomainId(body);
    EXPECT_EQ(d ? *d : d.error().errMessage, c.domain) << c.body;
    bool empty = !c.emptyList;
    auto p = parseParentProjectId(body, &empty);
    EXPECT_EQ(p ? *p : p.error().errMessage, c.project) << c.body;
    EXPECT_EQ(empty, c.emptyList) << c.body;
  }
}

TEST(IdAnswers, PublicRegionsAndSubProjects) {
  auto regions = parsePublicRegionList(nlohmann::json::parse(R"({"regions":[{"id":"r1","type":"public"},
      {"id":"r2","type":"PUBLIC"},{"id":"r3","type":"private"},{"type":"public"},{"id":"r4"},
      {"id":"r5","type":1}]})"));
  ASSERT_TRUE(regions);
  EXPECT_EQ(*regions, (std::vector<std::string>{"r1", "r2"}));
  for (const char* bad : {R"({})", R"({"regions":[]})", R"({"regions":{}})", R"({"regions":[{"id":"r1"},3]})"}) {
    auto r = parsePublicRegionList(nlohmann::json::parse(bad));
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().errMessage, "incorrect response body") << bad;
  }
  std::map<std::string, std::string> ids{{"p0", "r1"}};
  parseChildProjectIds(nlohmann::json::parse(R"({"projects":[{"id":"c1","name":"r1_a"},{"id":"c2"},
      {"id":"c3","name":7},{"name":"x"},"s"]})"), ids);
  EXPECT_EQ(ids, (std::map<std::string, std::string>{{"p0", "r1"}, {"c1", "r1_a"}, {"c2", ""}, {"c3", ""}}));
}

class RemoteIdTest : public CredTest {
 protected:
  // The call's profile (a token profile unless stated) for region r1.
  void CallProfile(const std::string& mode = "token", const std::string& region = "r1") {
    auto p = std::make_shared<config::Profile>("call");
    p->AuthMode = mode;
    p->Region = region;
    ASSERT_TRUE(p->SetKeyAndNonceByDea(util::Dea::Intl, "true"));
    ASSERT_TRUE(mode != "token" || p->SetToken("t", "tok"));
    ASSERT_TRUE(mode != "AKSK" || p->SetAkAndSk("a", "s", "AK", "SK"));
    ctx_->Command->Profile = p;
    region_.Value = region;
  }
  void NoProjectYet() {
    routes_.Add("GET", "/v3/projects", {Json(200, {{"projects", nlohmann::json::array()}})});
    routes_.Add("GET", "/v3/regions", {Json(200, {{"regions", {{{"id", "r1"}, {"type", "public"}}}}})});
    routes_.Add("GET", "/v3/auth/domains", {Json(200, {{"domains", {{{"id", kDomain}}}}})});
    routes_.Add("POST", "/v3/projects", {Json(201, {{"project", {{"id", kProject}}}})});
  }
  std::string Warning(const char* key, std::string_view arg) {
    return common::GetMessageWithOneParam(key, arg) + "\n";
  }
  common::InputParam region_;
};

TEST_F(RemoteIdTest, ATokenProfileOnAGlobalServiceCreatesTheRegionsProject) {
  global_ = true;
  CallProfile();
  NoProjectYet();
  setProjectIdByRemote(*ctx_, region_);
  EXPECT_EQ(Cmd().ProjectId, kProject);
  EXPECT_EQ(Cmd().DomainId, kDomain);
  auto created = routes_.To("/v3/projects", "POST");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(created[0].body),
            nlohmann::json::parse(std::string(R"({"project":{"name":"r1","parent_id":")") + kDomain + R"("}})"));
  EXPECT_EQ(created[0].headers.Get("X-Auth-Token"), "tok");
  EXPECT_EQ(Output(), "");
}

TEST_F(RemoteIdTest, NoProjectIsCreated) {
  struct Case {
    const char* name;
    bool global, dryRun;
    const char* mode;
    const char* regionType;
    std::string cause;
  } cases[] = {
      {"dry run", true, true, "token", "public", "response body does not contain a project ID"},
      {"regional service", false, false, "token", "public", "response body does not contain a project ID"},
      {"access-key profile", true, false, "AKSK", "public", "response body does not contain a project ID"},
      {"region not public", true, false, "token", "private", "no permission to create project ID in r1"},
  };
  for (const auto& c : cases) {
    Routes routes;
    routes.Add("GET", "/v3/projects", {Json(200, {{"projects", nlohmann::json::array()}})});
    routes.Add("GET", "/v3/regions", {Json(200, {{"regions", {{{"id", "r1"}, {"type", c.regionType}}}}})});
    routes.Add("GET", "/v3/auth/domains", {Json(200, {{"domains", {{{"id", kDomain}}}}})});
    routes.Add("POST", "/v3/projects", {Json(201, {{"project", {{"id", kProject}}}})});
    ClearOutput();
    global_ = c.global;
    common::DryRunFlag = c.dryRun;
    common::DebugFlag = c.dryRun;
    CallProfile(c.mode);
    setProjectIdByRemote(*ctx_, region_);
    common::DryRunFlag = common::DebugFlag = false;
    EXPECT_EQ(Cmd().ProjectId, "") << c.name;
    EXPECT_TRUE(routes.To("/v3/projects", "POST").empty()) << c.name;
    // No configured profile to fall back on: the load failure is warned.
    const std::string out = Output();
    EXPECT_NE(out.find(Warning("GET_PROJECT_ID_FAILED", common::GetMessageWithOneParam("CONFIG_NOT_EXIST_ERROR", "orvex"))),
              std::string::npos)
        << c.name << ": " << out;
    if (c.dryRun) {
      EXPECT_NE(out.find("A real run would create the project r1."), std::string::npos) << out;
    }
  }
}

TEST_F(RemoteIdTest, FailedLookupsFallBackToTheConfiguredProfile) {
  config::Profile stored = AkSkProfile("p1");
  stored.ProjectId = kProject;
  stored.DomainId = kDomain;
  config::Profile bare = AkSkProfile("bare");
  SaveConfig({stored, bare});
  routes_.Add("GET", "/v3/auth/domains", {Json(200, {{"domains", {{{"id", "d1"}}, {{"id", "d2"}}}}})});
  routes_.Add("GET", "/v3/projects", {Reply(500, "down")});

  CallProfile("AKSK");
  setDomainIdByRemote(*ctx_);
  setProjectIdByRemote(*ctx_, region_);
  EXPECT_EQ(Cmd().DomainId, kDomain);
  EXPECT_EQ(Cmd().ProjectId, kProject);
  EXPECT_EQ(Output(), Warning("GET_DOMAIN_ID_FAILED_AND_USE_CURRENT_PROFILE", "p1") +
                          Warning("GET_PROJECT_ID_FAILED_AND_USE_CURRENT_PROFILE", "p1"));

  Reload();
  ClearOutput();
  Option("cli-profile", "bare");
  CallProfile("AKSK");
  setDomainIdByRemote(*ctx_);
  EXPECT_EQ(Cmd().DomainId, "");
  EXPECT_EQ(Output(), Warning("GET_DOMAIN_ID_FAILED", "response body contains multiple domain IDs"));

  // An empty region sends nothing.
  ClearOutput();
  Routes none;
  CallProfile("AKSK", "");
  setProjectIdByRemote(*ctx_, region_);
  EXPECT_TRUE(none.requests.empty());
  EXPECT_EQ(Output(), Warning("GET_PROJECT_ID_FAILED", "region parameter is empty"));
}

TEST_F(RemoteIdTest, CompletionListsTheProjectAndItsSubProjects) {
  CallProfile("AKSK");
  routes_.Add("GET", "/v3/projects",
              {Json(200, {{"projects", {{{"id", kProject}, {"name", "r1"}}}}}),
               Json(200, {{"projects", {{{"id", "c1"}, {"name", "r1_dev"}}}}})});
  auto ids = GetProjectIdsFromRemote(*ctx_, region_);
  EXPECT_EQ(ids, (std::map<std::string, std::string>{{kProject, "r1"}, {"c1", "r1_dev"}}));
  auto sent = routes_.To("/v3/projects");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].url.rawQuery, "name=r1");
  std::map<std::string, std::string> query;
  for (const auto& q : model::ParseQuery(sent[1].url.rawQuery)) query[q.name] = q.value;
  EXPECT_EQ(query, (std::map<std::string, std::string>{{"parent_id", kProject}, {"per_page", "30"}, {"page", "1"}}));
}

}  // namespace
}  // namespace orvex::cli
