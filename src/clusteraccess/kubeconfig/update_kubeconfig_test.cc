/*
 * Runs the update-kubeconfig command end to end against a scripted HTTP client and checks the exit
 * code, the printed text and the resulting file. The fixture points HOME at a temporary directory
 * and installs a client factory that serves the responses queued in script_. Exec queues one
 * response, builds a new command tree and runs it, so flag values don't carry over between runs.
 * The tests cover a first run, merging into an existing file, the choice of address and
 * verification, failures that must leave the file alone, and names given by flags.
 */
#include "clusteraccess/kubeconfig/update_kubeconfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <yaml-cpp/yaml.h>

#include <sstream>

#include "clusteraccess/rest/http_clients.h"
#include "common/test_support.h"
#include "model/fake_http_client.h"

namespace orvex::clusteraccess::kubeconfig {
namespace {

using model::FakeHttpClient;
using testing_support::TempDir;

// "CA" in base64; the entry carries it as its certificate data.
const char* const kCluster = R"({"metadata":{"name":"prod","uid":"c1"},
  "spec":{"certificateAuthority":{"data":"Q0E="}},
  "status":{"endpoints":[{"type":"Internal","url":"https://10.0.0.1:5443"},{"type":"External","url":"https://1.2.3.4:5443"}]}})";

class UpdateKubeconfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A lambda can't capture a member by value, so the shared pointer is copied to a local first.
    // The closure then shares the script with the fixture and doesn't depend on `this`.
    auto script = script_;
    rest::SetCommandClientFactory([script](const model::ClientSettings& s) {
      return std::make_unique<FakeHttpClient>(script, s);
    });
  }
  // The factory is set process-wide, so it is reset here to keep this script out of other tests.
  void TearDown() override { rest::SetCommandClientFactory(nullptr); }

  struct Outcome {
    int rc;
    std::string out, err;
  };
  // Runs the command once with the given cluster response. The extra flags come after the standard
  // ones, and a repeated flag takes its last value: "--sk=" in `extra` overrides "--sk=SK" and
  // leaves the key empty.
  Outcome Exec(std::vector<std::string> extra, std::string body = kCluster, int status = 200) {
    script_->outcomes.push_back(FakeHttpClient::Response(status, body));
    cmdline::Command root;
    root.AddCommand(Cmd());
    std::vector<std::string> args = {"update-kubeconfig", "--cluster-id=c1", "--ak=AK", "--sk=SK", "--region=r1",
                                     "--project-id=p1"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    int rc = root.Execute(args, out, err);
    return {rc, out.str(), err.str()};
  }
  // Reads the default output path, which lies under the temporary HOME; tests that pass --output
  // load their own file.
  YAML::Node Config() { return YAML::LoadFile(home_ / ".kube/config"); }

  std::shared_ptr<FakeHttpClient::Script> script_ = std::make_shared<FakeHttpClient::Script>();
  TempDir home_;
  // Must stay below home_: members are initialised in declaration order, and this one takes its
  // path from home_.
  testing_support::EnvGuard homeEnv_{"HOME", home_.path().c_str()};
};

TEST_F(UpdateKubeconfigTest, FirstRunWritesOneOfEach) {
  Outcome r = Exec({});
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::string path = home_ / ".kube/config";
  EXPECT_EQ(r.out, "Successfully generated/updated kubeconfig at: " + path +
                       "\nContext: prod-context\nCluster: c1\nUser: prod-user\n");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions. The file and its directory must
  // be open to their owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((home_ / ".kube").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  YAML::Node c = Config();
  EXPECT_EQ(c["current-context"].as<std::string>(), "prod-context");
  ASSERT_EQ(c["clusters"].size(), 1u);
  EXPECT_EQ(c["clusters"][0]["name"].as<std::string>(), "prod");
  EXPECT_EQ(c["clusters"][0]["cluster"]["server"].as<std::string>(), "https://10.0.0.1:5443");
  // The certificate data is decoded and encoded on the way, so "Q0E=" becomes "CA" and then "Q0E="
  // again.
  EXPECT_EQ(c["clusters"][0]["cluster"]["certificate-authority-data"].as<std::string>(), "Q0E=");
  EXPECT_EQ(c["contexts"][0]["context"]["cluster"].as<std::string>(), "prod");
  EXPECT_EQ(c["contexts"][0]["context"]["user"].as<std::string>(), "prod-user");
  YAML::Node exec = c["users"][0]["user"]["exec"];
  EXPECT_EQ(exec["apiVersion"].as<std::string>(), "client.authentication.k8s.io/v1");
  EXPECT_EQ(exec["interactiveMode"].as<std::string>(), "IfAvailable");
  EXPECT_EQ(exec["args"].as<std::vector<std::string>>(),
            (std::vector<std::string>{"QKE", "token", "--region=r1", "--cluster-id=c1", "--project-id=p1"}));
  // The command is the path of the running test binary, which differs between builds, so only its
  // being absolute is checked.
  EXPECT_EQ(exec["command"].as<std::string>()[0], '/');
  // The project and cluster IDs from the flags must both end up in the request path.
  EXPECT_EQ(script_->requests[0].url.path, "/api/v3/projects/p1/clusters/c1");
}

TEST_F(UpdateKubeconfigTest, MergeKeepsForeignEntriesAndReplacesOwnOnes) {
  testing_support::WriteFile(home_ / ".kube/config", "");
  std::filesystem::create_directories(home_ / ".kube");
  // The entries named prod and prod-user match the names the run derives from kCluster, so they
  // are updated; the "other" ones must survive. There is no prod-context yet, so that entry is
  // added, which makes two contexts.
  testing_support::WriteFile(home_ / ".kube/config", R"(apiVersion: v1
kind: Config
preferences: {colors: true}
clusters:
- name: other
  cluster: {server: "https://other", certificate-authority: /etc/other.pem}
- name: prod
  cluster: {server: "https://old", certificate-authority: /etc/old-ca.pem, proxy-url: "http://proxy"}
users:
- name: other-user
  user: {token: abc}
- name: prod-user
  user: {token: stale, client-key: /k}
contexts:
- name: other-context
  context: {cluster: other, user: other-user}
current-context: other-context
)");
  ASSERT_EQ(Exec({}).rc, 0);
  ASSERT_EQ(Exec({}).rc, 0);  // a second run changes nothing more
  YAML::Node c = Config();
  EXPECT_EQ(c["clusters"].size(), 2u);
  EXPECT_EQ(c["users"].size(), 2u);
  EXPECT_EQ(c["contexts"].size(), 2u);
  EXPECT_EQ(c["preferences"]["colors"].as<bool>(), true);
  EXPECT_EQ(c["clusters"][0]["cluster"]["certificate-authority"].as<std::string>(), "/etc/other.pem");
  // The entry is still second in the list, so an update keeps its position.
  YAML::Node prod = c["clusters"][1]["cluster"];
  EXPECT_EQ(prod["server"].as<std::string>(), "https://10.0.0.1:5443");
  EXPECT_EQ(prod["proxy-url"].as<std::string>(), "http://proxy") << "other settings of the entry stay";
  EXPECT_FALSE(prod["certificate-authority"]) << "a CA file beside the data makes kubectl refuse the entry";
  // Unlike the cluster entry, the user is replaced whole: the old token and key must not remain
  // beside the exec settings.
  EXPECT_FALSE(c["users"][1]["user"]["token"]);
  EXPECT_FALSE(c["users"][1]["user"]["client-key"]);
  EXPECT_EQ(c["users"][0]["user"]["token"].as<std::string>(), "abc");
  EXPECT_EQ(c["current-context"].as<std::string>(), "prod-context");
}

TEST_F(UpdateKubeconfigTest, ExternalAddressAndVerification) {
  // The third case turns verification off without asking for the external address. The flag must
  // then have no effect: internal server, certificate data present, no insecure setting.
  struct Case {
    std::vector<std::string> flags;
    std::string server;
    bool caData, insecure;
  } cases[] = {
      {{"--external"}, "https://1.2.3.4:5443", true, false},
      {{"--external", "--external-tls-verify=false"}, "https://1.2.3.4:5443", false, true},
      {{"--external-tls-verify=false"}, "https://10.0.0.1:5443", true, false},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so every run starts with a certificate-authority file to remove
    // and sees nothing from the case before.
    testing_support::WriteFile(home_ / "k", "clusters:\n- name: prod\n  cluster: {certificate-authority: /x.pem}\n");
    std::vector<std::string> flags = c.flags;
    flags.push_back("--output=" + (home_ / "k"));
    Outcome r = Exec(flags);
    ASSERT_EQ(r.rc, 0) << r.err;
    YAML::Node entry = YAML::LoadFile(home_ / "k")["clusters"][0]["cluster"];
    EXPECT_EQ(entry["server"].as<std::string>(), c.server);
    EXPECT_EQ(static_cast<bool>(entry["certificate-authority-data"]), c.caData) << c.flags[0];
    // The member is absent when verification is on, and as<bool>() throws on a missing node, so
    // its presence is tested first.
    EXPECT_EQ(entry["insecure-skip-tls-verify"] && entry["insecure-skip-tls-verify"].as<bool>(), c.insecure);
    EXPECT_FALSE(entry["certificate-authority"]);
  }
}

TEST_F(UpdateKubeconfigTest, FailuresWriteNothing) {
  const std::string before = "clusters:\n- name: keep\n  cluster: {server: s}\n";
  // The cases stop the run at different steps. The bodies are cut to fit: the one with "***" has
  // an internal endpoint because the endpoint is chosen before the certificate is decoded. An
  // empty `err` marks files the loader refuses, where only the start of the message is compared.
  struct Case {
    std::vector<std::string> flags;
    std::string body;
    int status;
    std::string existing;  // the kubeconfig before the run
    std::string err;
  } cases[] = {
      {{"--external"}, R"({"metadata":{"name":"prod"},"status":{"endpoints":{"internal":"https://i"}}})", 200, before,
       "Error: cluster does not have external endpoint\n"},
      {{}, R"({"metadata":{"name":"prod"}})", 200, before, "Error: cluster does not have internal endpoint\n"},
      {{}, R"({"metadata":{"name":"prod"},"spec":{"certificateAuthority":{"data":"***"}},
         "status":{"endpoints":{"internal":"https://i"}}})",
       200, before, "Error: decode cluster CA failed: illegal base64 data\n"},
      {{}, "denied", 403, before,
       "Error: failed to get cluster detail: unexpected response code [403] when accessing [GET "
       "https://qke.r1.ostrelsky.example/api/v3/projects/p1/clusters/c1] in request [], response body: [denied]\n"},
      {{}, kCluster, 200, "- a list\n", ""},
      {{}, kCluster, 200, "{{{{ not yaml", ""},
      {{"--region=r1.evil/"}, kCluster, 200, before,
       "Error: invalid region \"r1.evil/\": only letters, digits and \"-\" are allowed\n"},
      {{"--sk="}, kCluster, 200, before, "Error: sk is required\n"},
  };
  for (const Case& c : cases) {
    const std::string path = home_ / "k";
    testing_support::WriteFile(path, c.existing);
    std::vector<std::string> flags = c.flags;
    flags.push_back("--output=" + path);
    Outcome r = Exec(flags, c.body, c.status);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "");
    if (c.err.empty()) {
      EXPECT_TRUE(r.err.starts_with("Error: failed to load existing kubeconfig: error loading config file")) << r.err;
    } else {
      EXPECT_EQ(r.err, c.err);
    }
    // Compares the whole text, so even rewriting the same settings in another layout would fail.
    EXPECT_EQ(testing_support::ReadFile(path), c.existing) << c.err;
    // The region and sk cases fail in Validate before a request is sent, which leaves their
    // response in the queue. Without this the next case would be served that stale response first.
    script_->outcomes.clear();
  }
}

TEST_F(UpdateKubeconfigTest, NamesFromFlags) {
  // The directories deep/er don't exist yet, so this also checks that missing parents of the
  // output path are created.
  Outcome r = Exec({"--context-name=ctx", "--user-name=me", "--output=" + (home_ / "deep/er/kc")});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "Successfully generated/updated kubeconfig at: " + (home_ / "deep/er/kc") +
                       "\nContext: ctx\nCluster: c1\nUser: me\n");
  YAML::Node c = YAML::LoadFile(home_ / "deep/er/kc");
  EXPECT_EQ(c["contexts"][0]["name"].as<std::string>(), "ctx");
  // The context must refer to the user by the name from the flag, not by the default "prod-user".
  EXPECT_EQ(c["contexts"][0]["context"]["user"].as<std::string>(), "me");
}

}  // namespace
}  // namespace orvex::clusteraccess::kubeconfig
