#include "clusteraccess/listcluster/list_cluster.h"

#include <gtest/gtest.h>

#include <sstream>

#include "clusteraccess/rest/http_clients.h"
#include "model/fake_http_client.h"

namespace orvex::clusteraccess::listcluster {
namespace {

using model::FakeHttpClient;

class ListClusterTest : public ::testing::Test {
 protected:
  void SetUp() override { rest::SetCommandClientFactory(Factory()); }
  void TearDown() override {
    rest::SetCommandClientFactory(nullptr);

  }
  model::HttpClientFactory Factory() {
    auto script = script_;
    return [script](const model::ClientSettings& s) {
      script->clients.push_back(s);
      return std::make_unique<FakeHttpClient>(script, s);
    };
  }
  struct Outcome {
    int rc;
    std::string out, err;
  };
  Outcome Exec(std::vector<std::string> args) {
    cmdline::Command root;
    root.AddCommand(Cmd());
    args.insert(args.begin(), "list-cluster");
    std::ostringstream out, err;
    int rc = root.Execute(args, out, err);
    return {rc, out.str(), err.str()};
  }

  std::shared_ptr<FakeHttpClient::Script> script_ = std::make_shared<FakeHttpClient::Script>();
};

const std::vector<std::string> kArgs = {"--ak=AK", "--sk=SK", "--region=r1", "--project-id=p1"};

TEST_F(ListClusterTest, PrintsTheTable) {
  script_->outcomes.push_back(FakeHttpClient::Response(200, R"({"items":[
    {"metadata":{"uid":"u1","name":"prod"},"spec":{"version":"v1.30"},"status":{"phase":"Available",
     "endpoints":[{"type":"INTERNAL","url":"https://i"},{"type":"External","url":"https://e"}]}},
    {"metadata":{"uid":"u2","name":"a-name-that-is-longer-than-forty-characters-x"},"status":{"endpoints":{"internal":"https://i"}}},
    {"metadata":{"uid":"u3","name":"bare"}},
    {"metadata":{"uid":"u4","name":"\u751f\u4ea7\u96c6\u7fa4-a"},"spec":{"version":"v1.31"}}]})"));
  Outcome r = Exec(kArgs);
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::string pad40 = std::string(40, ' ');
  std::string want = "UID" + std::string(37, ' ') + " NAME" + std::string(36, ' ') + " VERSION" + std::string(8, ' ') +
                     " STATUS" + std::string(9, ' ') + " ACCESS" + std::string(14, ' ') + "\n" + std::string(130, '-') +
                     "\n";
  want += "u1" + std::string(38, ' ') + " prod" + std::string(36, ' ') + " v1.30" + std::string(10, ' ') +
          " Available" + std::string(6, ' ') + " Internal/External   \n";
  want += "u2" + std::string(38, ' ') + " a-name-that-is-longer-than-forty-characters-x " + std::string(15, ' ') + " " +
          std::string(15, ' ') + " Internal" + std::string(12, ' ') + "\n";
  want += "u3" + std::string(38, ' ') + " bare" + std::string(36, ' ') + " " + std::string(15, ' ') + " " +
          std::string(15, ' ') + " " + std::string(20, ' ') + "\n";
  // Four wide characters and "-a" take ten of the forty columns.
  want += "u4" + std::string(38, ' ') + " \u751f\u4ea7\u96c6\u7fa4-a" + std::string(30, ' ') + " v1.31" +
          std::string(10, ' ') + " " + std::string(15, ' ') + " " + std::string(20, ' ') + "\n";
  EXPECT_EQ(r.out, want);
  ASSERT_EQ(script_->requests.size(), 1u);
  EXPECT_EQ(script_->requests[0].url.String(), "https://qke.r1.ostrelsky.example/api/v3/projects/p1/clusters");
  ASSERT_EQ(script_->clients.size(), 1u);
  EXPECT_FALSE(script_->clients[0].skipVerify);
  EXPECT_TRUE(script_->clients[0].bare) << "no proxy from the environment";
}

TEST_F(ListClusterTest, EmptyProject) {
  script_->outcomes.push_back(FakeHttpClient::Response(200, R"({"items":[]})"));
  Outcome r = Exec(kArgs);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "No clusters found in the specified region.\n");
}

TEST_F(ListClusterTest, FailuresPrintTheErrorLineOnly) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--ak=", "--sk=SK", "--region=r1", "--project-id=p1"}, 0, "Error: Access Key ID (AK) is required\n"},
      {{"--ak=A", "--sk=", "--region=r1", "--project-id=p1"}, 0, "Error: Secret Access Key (SK) is required\n"},
      {{"--ak=A", "--sk=S", "--region=", "--project-id=p1"}, 0, "Error: Region is required\n"},
      {{"--ak=A", "--sk=S", "--region=r1", "--project-id="}, 0, "Error: Project ID is required\n"},
      {{"--ak=A", "--sk=S", "--region=a.b/", "--project-id=p"}, 0,
       "Error: invalid region \"a.b/\": only letters, digits and \"-\" are allowed\n"},
      {kArgs, 401,
       "Error: unexpected response code [401] when accessing [GET "
       "https://qke.r1.ostrelsky.example/api/v3/projects/p1/clusters] in request [], response body: [denied]\n"},
  };
  for (const Case& c : cases) {
    script_->requests.clear();
    if (c.status) script_->outcomes.push_back(FakeHttpClient::Response(c.status, "denied"));
    Outcome r = Exec(c.args);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(script_->requests.size(), c.status ? 1u : 0u) << c.err;
  }
}

}  // namespace
}  // namespace orvex::clusteraccess::listcluster
