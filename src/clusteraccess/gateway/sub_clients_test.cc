#include "clusteraccess/gateway/sub_clients.h"

#include <gtest/gtest.h>

#include "clusteraccess/gateway/qke_client.h"
#include "model/fake_http_client.h"

namespace orvex::clusteraccess::gateway {
namespace {

using model::FakeHttpClient;

struct Case {
  std::string name;
  std::function<common::Result<void>(const Client&, CallResult&)> call;
  std::string method, url, contentType;
  std::string decodeError;  // the text a non-JSON 200 answer gives, "" when nothing is decoded
};

common::Result<void> Void(const common::Result<std::string>& r) {
  return r ? common::Result<void>{} : common::Fail(r.error());
}

const GeneralOption kCluster{{"p1", {}}, "c1"};
const NodeOption kNode{{"p1", {}}, "c1", "n1", "np1", nullptr};

std::vector<Case> Cases() {
  const std::string base = "https://qke.example.test";
  const std::string utf8(kJsonUtf8), json(kJson);
  return {
      {"ControlPlaneRollingUpdate",
       [](const Client& c, CallResult& o) { return Void(c.Clusters().ControlPlaneRollingUpdate(nullptr, kCluster, {{"spec", {}}}, o)); },
       "POST", base + "/api/v3/projects/p1/clusters/c1/controlplane/rollingupdate", utf8, "get job error: "},
      {"RetryControlPlaneRollingUpdate",
       [](const Client& c, CallResult& o) { return Void(c.Clusters().RetryControlPlaneRollingUpdate(nullptr, kCluster, o)); },
       "PUT", base + "/api/v3/projects/p1/clusters/c1/controlplane/rollingupdate", utf8, "get job error: "},
      {"GetMasters", [](const Client& c, CallResult& o) { return c.Clusters().GetMasters(nullptr, kCluster, o); }, "GET",
       base + "/api/v2/projects/p1/clusters/c1/masters", utf8, "unmarshal masters error: "},
      {"CompleteComponentCert",
       [](const Client& c, CallResult& o) { return c.ConfigFiles().CompleteComponentCert(nullptr, "p1", "c1", o); },
       "POST", base + "/api/v3/projects/p1/clusters/c1/credentials/complete", json, ""},
      {"GetPackageConfigs",
       [](const Client& c, CallResult& o) {
         return c.ConfigFiles().GetPackageConfigs(nullptr, {{"p1", {}}, "c1", "node", "v2"}, o);
       },
       "GET", base + "/clustermgr/api/v2/packageConfigs?clusterID=c1&projectID=p1&targetVersion=v2&type=node", json,
       "parse get packageConfs resp error: "},
      {"GetAgentConfigs",
       [](const Client& c, CallResult& o) {
         return c.ConfigFiles().GetAgentConfigs(nullptr, {{"p1", {}}, "c1", "node", "v2"}, o);
       },
       "GET", base + "/clustermgr/api/v2/agentConfigs?clusterID=c1&projectID=p1&type=node", json,
       "parse get agentConfs resp error: "},
      {"GetServerConfig", [](const Client& c, CallResult& o) { return c.ConfigFiles().GetServerConfig(nullptr, o); },
       "GET", base + "/api/v2/serverconfig", json, "parse get server config resp error: "},
      {"JobGet", [](const Client& c, CallResult& o) { return c.Job().Get(nullptr, {{"p1", {}}, "j1", nullptr}, o); },
       "GET", base + "/api/v3/projects/p1/jobs/j1", json, "[json.exception"},
      {"JobList",
       [](const Client& c, CallResult& o) { return c.Job().List(nullptr, {{"p1", {}}, "c1", "", "Running"}, o); },
       "GET", base + "/api/v2/projects/p1/jobs?clusterid=c1&status=Running", utf8, "unmarshal jobs error: "},
      {"NodeDelete",
       [](const Client& c, CallResult& o) { return c.Nodes().Delete(nullptr, {kNode, "force", "true", "me"}, o); },
       "DELETE", base + "/api/v3/projects/p1/clusters/c1/nodes/n1?mode=force&nodepoolID=np1&nodepoolScaleDown=true",
       json, "parse delete node resp error: "},
      {"NodeCreateInternal",
       [](const Client& c, CallResult& o) {
         return c.NodeInternal().CreateNode(nullptr, {{"kind", "Node"}}, {kNode, "", "", "tok"}, o);
       },
       "POST", "https://internal.example.test:6443/qke/v1/internal/projects/p1/clusters/c1/nodes?nodepoolID=np1", json,
       "parse create node resp error: "},
      {"NodePoolUpdate",
       [](const Client& c, CallResult& o) {
         return c.NodePools().Update(nullptr, {{"kind", "NodePool"}}, {{{"p1", {}}, "c1", "np1"}, 42}, o);
       },
       "PUT", base + "/api/v3/projects/p1/clusters/c1/nodepools/np1?lastModifiedTime=42", json, "[json.exception"},
      {"PodIdentityGet",
       [](const Client& c, CallResult& o) { return c.PodIdentity().GetAssociation(nullptr, {"p1", "c1", "a1", {}, ""}, o); },
       "GET", base + "/api/v3/projects/p1/clusters/c1/pod-identity-associations/a1", json,
       "parse get pod-identity association response error: "},
      {"PodIdentityDelete",
       [](const Client& c, CallResult& o) {
         return c.PodIdentity().DeleteAssociation(nullptr, {"p1", "c1", "a1", {}, ""}, o);
       },
       "DELETE", base + "/api/v3/projects/p1/clusters/c1/pod-identity-associations/a1", json, ""},
      {"RollbackDomains", [](const Client& c, CallResult& o) { return c.RollbackDomains().Get(nullptr, o); }, "GET",
       base + "/v1/qke/enforce-pdp5-rollback-domains", utf8, "unmarshal body error: "},
  };
}

class SubClientsTest : public ::testing::Test {
 protected:
  void SetUp() override { InternalEndpointOption() = "https://internal.example.test:6443"; }
  std::shared_ptr<FakeHttpClient::Script> script_ = std::make_shared<FakeHttpClient::Script>();
  FakeHttpClient http_{script_, {}};
};

TEST_F(SubClientsTest, EachOperationSendsItsRequest) {
  auto client = NewQKEClient("https://qke.example.test", &http_, nullptr);
  for (const Case& c : Cases()) {
    script_->requests.clear();
    script_->outcomes.push_back(FakeHttpClient::Response(200, R"({"jobId":"j9","items":[]})"));
    CallResult out;
    ASSERT_TRUE(c.call(*client, out)) << c.name;
    ASSERT_EQ(script_->requests.size(), 1u) << c.name;
    const model::HttpRequest& sent = script_->requests[0];
    EXPECT_EQ(sent.method, c.method) << c.name;
    EXPECT_EQ(sent.url.String(), c.url) << c.name;
    EXPECT_EQ(sent.headers.Get("Content-Type"), c.contentType) << c.name;
  }
}

TEST_F(SubClientsTest, UndecodableAnswers) {
  auto client = NewQKEClient("https://qke.example.test", &http_, nullptr);
  for (const Case& c : Cases()) {
    script_->outcomes.push_back(FakeHttpClient::Response(200, "<html>"));
    CallResult out;
    auto got = c.call(*client, out);
    if (c.decodeError.empty()) {
      EXPECT_TRUE(got) << c.name;
    } else {
      ASSERT_FALSE(got) << c.name;
      EXPECT_TRUE(got.error().Error().starts_with(c.decodeError)) << c.name << ": " << got.error().Error();
    }
  }
}

TEST_F(SubClientsTest, HeadersBodiesAndWrappedSendErrors) {
  auto client = NewQKEClient("https://qke.example.test", &http_, nullptr);
  CallResult out;
  ASSERT_TRUE(client->Nodes().Delete(nullptr, {kNode, "", "", "alice"}, out));
  EXPECT_EQ(script_->requests.back().headers.Get("X-Qkeidentity-Requestedby"), "alice");
  ASSERT_TRUE(client->Nodes().Create(nullptr, {{"kind", "Node"}}, {kNode, "", "", "tok"}, out));
  EXPECT_EQ(script_->requests.back().headers.Get("X-Client-Token"), "tok");
  EXPECT_EQ(script_->requests.back().body, "{\"kind\":\"Node\"}\n");
  ASSERT_TRUE(client->NodeInternal().CreatePeriodNode(nullptr, {}, {kNode, "", "", "tok"}, out));
  EXPECT_FALSE(script_->requests.back().headers.Has("X-Client-Token"));
  ASSERT_TRUE(client->PodIdentity().UpdateAssociation(nullptr, {"p1", "c1", "a1", {}, "agency"}, out));
  EXPECT_EQ(script_->requests.back().body, "{\"agencyName\":\"agency\"}\n");

  script_->outcomes.push_back(FakeHttpClient::Response(500, "x"));
  auto masters = client->Clusters().GetMasters(nullptr, kCluster, out);
  ASSERT_FALSE(masters);
  EXPECT_TRUE(masters.error().Error().starts_with("get masters error: unexpected response code [500]"));
  script_->outcomes.push_back(FakeHttpClient::Response(200, R"({"jobId":"j7"})"));
  EXPECT_EQ(*client->Clusters().ControlPlaneRollingUpdate(nullptr, kCluster, {}, out), "j7");
  EXPECT_FALSE(client->Job().Get(nullptr, {{"p1", {}}, "../j", nullptr}, out)) << "ids stay one path segment";
}

}  // namespace
}  // namespace orvex::clusteraccess::gateway
