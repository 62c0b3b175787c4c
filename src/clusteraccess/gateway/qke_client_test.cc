#include "clusteraccess/gateway/qke_client.h"

#include <gtest/gtest.h>

#include "clusteraccess/gateway/error_response.h"
#include "clusteraccess/signer/credential_signer.h"
#include "model/fake_http_client.h"

namespace orvex::clusteraccess::gateway {
namespace {

using model::FakeHttpClient;

struct Fixture {
  std::shared_ptr<FakeHttpClient::Script> script = std::make_shared<FakeHttpClient::Script>();
  FakeHttpClient http{script, {}};
  std::unique_ptr<Client> client = NewQKEClient("https://qke.r1.example.test", &http, nullptr);
  std::unique_ptr<signer::OSVAuthProvider> auth = signer::NewCredentialSigner("AK", "SK", "p1", "");
};

TEST(ClustersClientTest, GetSendsOneSignedRequestForTheIds) {
  struct Case {
    std::string project, cluster;
    std::string wire;     // as sent
    std::string path;     // as the server decodes it
  } cases[] = {
      {"p1", "c1", "/api/v3/projects/p1/clusters/c1", "/api/v3/projects/p1/clusters/c1"},
      {"p1", "c1?x=1", "/api/v3/projects/p1/clusters/c1%3Fx%3D1", "/api/v3/projects/p1/clusters/c1?x=1"},
      {"p1", "c1#x", "/api/v3/projects/p1/clusters/c1%23x", "/api/v3/projects/p1/clusters/c1#x"},
      {"", "c1", "/api/v3/projects//clusters/c1", "/api/v3/projects//clusters/c1"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.script->outcomes.push_back(FakeHttpClient::Response(200, R"({"metadata":{"name":"prod"}})"));
    ClusterResult res;
    ASSERT_TRUE(f.client->Clusters().Get(f.auth.get(), {{c.project, {{"ignored", "x"}}}, c.cluster}, res))
        << c.cluster;
    EXPECT_EQ(res.Cluster.Name(), "prod");
    ASSERT_EQ(f.script->requests.size(), 1u);
    const model::HttpRequest& sent = f.script->requests[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.url.path, c.path) << c.cluster;
    EXPECT_EQ(sent.url.EscapedPath(), c.wire) << c.cluster;
    EXPECT_EQ(sent.url.rawQuery, "");
    EXPECT_EQ(sent.headers.Get("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_TRUE(sent.headers.Get("Authorization").starts_with("SDK-HMAC-SHA256 Access=AK, SignedHeaders="));
  }
}

TEST(ClustersClientTest, IdsThatWouldNameAnotherPathAreRefused) {
  for (std::string id : {"x/../c1", "a/b", ".", ".."}) {
    Fixture f;
    ClusterResult res;
    auto got = f.client->Clusters().Get(f.auth.get(), {{"p1", {}}, id}, res);
    ASSERT_FALSE(got) << id;
    EXPECT_EQ(got.error().Error(), "invalid cluster id \"" + id + "\": it may not hold \"/\" or be \".\" or \"..\"");
    EXPECT_TRUE(f.script->requests.empty());
    ClusterListResult list;
    EXPECT_FALSE(f.client->Clusters().List(f.auth.get(), {id, {}}, list)) << id;
  }
}

TEST(ClustersClientTest, ListDecodesItemsAndKeepsTheServiceError) {
  Fixture f;
  f.script->outcomes.push_back(FakeHttpClient::Response(200, R"({"items":[{"metadata":{"uid":"u1"}}]})"));
  ClusterListResult ok;
  ASSERT_TRUE(f.client->Clusters().List(f.auth.get(), {"p1", {}}, ok));
  EXPECT_EQ(f.script->requests[0].url.path, "/api/v3/projects/p1/clusters");
  ASSERT_EQ(ok.List.Items.size(), 1u);

  f.script->outcomes.push_back(FakeHttpClient::Response(404, R"({"errorCode":"X","errorMessage":"Y"})"));
  ClusterListResult failed;
  auto got = f.client->Clusters().List(f.auth.get(), {"p1", {}}, failed);
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().Error().starts_with("unexpected response code [404] when accessing [GET "
                                              "https://qke.r1.example.test/api/v3/projects/p1/clusters]"));
  EXPECT_EQ(failed.Response.ErrorCode, "X");
  EXPECT_EQ(failed.Response.ErrorMessage, "Y");
}

TEST(ClustersClientTest, UndecodableBodiesAreWrapped) {
  struct Case {
    std::string body;
    bool list;
    std::string prefix;
  } cases[] = {
      {"", false, "get cluster error: unexpected end of JSON input"},
      {"<html>", false, "get cluster error: "},
      {R"({"metadata":{"name":1}})", false, R"(get cluster error: member "metadata.name" holds a number)"},
      {"", true, "list clusters error: unexpected end of JSON input"},
      {R"({"items":"x"})", true, "list clusters error: member \"items\""},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.script->outcomes.push_back(FakeHttpClient::Response(200, c.body));
    common::Result<void> got;
    if (c.list) {
      ClusterListResult r;
      got = f.client->Clusters().List(f.auth.get(), {"p1", {}}, r);
    } else {
      ClusterResult r;
      got = f.client->Clusters().Get(f.auth.get(), {{"p1", {}}, "c1"}, r);
    }
    ASSERT_FALSE(got) << c.body;
    EXPECT_TRUE(got.error().Error().starts_with(c.prefix)) << got.error().Error();
  }
}

TEST(QKEErrorResponseTest, Decode) {
  struct Case {
    std::string body;
    std::string code, msg;
  } cases[] = {
      {R"({"errorCode":"X","errorMessage":"Y"})", "X", "Y"},
      {R"({"errorCode":"X"})", "X", ""},
      {"", "", ""},
      {"not json", "", ""},
      {R"({"errorCode":1})", "", ""},
  };
  for (const Case& c : cases) {
    auto [code, msg] = QKEErrorResponse{}.Decode(c.body);
    EXPECT_EQ(code, c.code) << c.body;
    EXPECT_EQ(msg, c.msg) << c.body;
  }
}

}  // namespace
}  // namespace orvex::clusteraccess::gateway
