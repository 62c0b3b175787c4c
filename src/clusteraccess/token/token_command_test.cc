#include "clusteraccess/token/token_command.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "clusteraccess/token/presigned_token.h"
#include "model/sign_aksk.h"
#include "util/base64.h"

namespace orvex::clusteraccess::token {
namespace {

std::chrono::system_clock::time_point FixedNow() {
  return std::chrono::sys_days{std::chrono::year{2026} / 12 / 21} + std::chrono::hours(4) + std::chrono::minutes(37);
}

nlohmann::json DecodeToken(const std::string& token) {
  EXPECT_TRUE(token.starts_with(kTokenPrefix)) << token;
  std::string b64 = token.substr(kTokenPrefix.size());
  EXPECT_EQ(b64.find_first_of("+/="), std::string::npos) << "URL-safe alphabet without padding";
  auto json = util::Base64Decode(b64, {.urlSafe = true, .padding = false});
  EXPECT_TRUE(json.has_value());
  return nlohmann::json::parse(json.value_or("null"));
}

struct Outcome {
  int rc;
  std::string out, err;
};

Outcome Exec(std::vector<std::string> args) {
  cmdline::Command root;
  root.DisplayName = "orvex qke";
  root.AddCommand(Cmd());
  args.insert(args.begin(), "token");
  std::ostringstream out, err;
  int rc = root.Execute(args, out, err);
  return {rc, out.str(), err.str()};
}

class TokenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::SetSignClock(&FixedNow);
    unsetenv("KUBERNETES_EXEC_INFO");
  }
  void TearDown() override {
    model::SetSignClock(nullptr);
    unsetenv("KUBERNETES_EXEC_INFO");
  }
};

TEST_F(TokenTest, PayloadNamesTheRequestAndItsHeaders) {
  struct Case {
    std::string securityToken;
    std::vector<std::string> headers;
    std::string signedHeaders;
  } cases[] = {
      {"", {"Authorization", "X-Cluster-Id", "X-Project-Id", "X-Sdk-Date"}, "x-cluster-id;x-project-id;x-sdk-date"},
      {"stok",
       {"Authorization", "X-Cluster-Id", "X-Project-Id", "X-Sdk-Date", "X-Security-Token"},
       "x-cluster-id;x-project-id;x-sdk-date;x-security-token"},
  };
  for (const Case& c : cases) {
    Outcome r = Exec({"--ak=AK1", "--sk=SK1", "--security-token=" + c.securityToken, "--cluster-id=c1", "--project-id=p1",
                  "--region=r1", "--token-only"});
    ASSERT_EQ(r.rc, 0) << r.err;
    ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << "exactly one line";
    nlohmann::json payload = DecodeToken(r.out.substr(0, r.out.size() - 1));
    EXPECT_EQ(payload["u"], "https://sts.r1.ostrelsky.example/v5/caller-identity");
    std::vector<std::string> names;
    for (const auto& [name, values] : payload["h"].items()) {
      names.push_back(name);
      EXPECT_EQ(values.size(), 1u) << name;
    }
    EXPECT_EQ(names, c.headers);
    EXPECT_EQ(payload["h"]["X-Cluster-Id"][0], "c1");
    EXPECT_EQ(payload["h"]["X-Sdk-Date"][0], "20261221T043700Z");
    EXPECT_TRUE(payload["h"]["Authorization"][0].get<std::string>().starts_with(
        "SDK-HMAC-SHA256 Access=AK1, SignedHeaders=" + c.signedHeaders + ", Signature="));
    std::string access, signedHeaders;
    const std::string authorization = payload["h"]["Authorization"][0];
    EXPECT_TRUE(re2::RE2::PartialMatch(authorization, AccessKeyPattern(), &access));
    EXPECT_TRUE(re2::RE2::PartialMatch(authorization, SignedHeadersPattern(), &signedHeaders));
    EXPECT_EQ(access, "AK1");
    EXPECT_EQ(signedHeaders, c.signedHeaders);
  }
}

TEST_F(TokenTest, ExecCredentialRecord) {
  struct Case {
    const char* execInfo;
    std::string apiVersion;
  } cases[] = {
      {nullptr, "client.authentication.k8s.io/v1beta1"},
      {R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential"})", "client.authentication.k8s.io/v1"},
      {"not json", "client.authentication.k8s.io/v1beta1"},
      {R"({"kind":"ExecCredential"})", ""},
  };
  for (const Case& c : cases) {
    if (c.execInfo) setenv("KUBERNETES_EXEC_INFO", c.execInfo, 1);
    Outcome r = Exec({"--ak=AK1", "--sk=SK1", "--cluster-id=c1", "--project-id=p1", "--region=r1",
                  "--sts-endpoint=https://sts.example.test"});
    unsetenv("KUBERNETES_EXEC_INFO");
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string prefix = R"({"kind":"ExecCredential","apiVersion":")" + c.apiVersion +
                               R"(","spec":{"interactive":false},"status":{"expirationTimestamp":"2026-12-21T04:51:00Z","token":"qke-k8s-v1.)";
    EXPECT_TRUE(r.out.starts_with(prefix)) << r.out;
    EXPECT_TRUE(r.out.ends_with("\"}}\n")) << r.out;
    auto record = nlohmann::json::parse(r.out);
    EXPECT_EQ(DecodeToken(record["status"]["token"])["u"], "https://sts.example.test/v5/caller-identity");
  }
}

TEST_F(TokenTest, ValidationErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--sk=s", "--cluster-id=c", "--project-id=p", "--region=r"}, "Error: ak is required\n"},
      {{"--ak=a", "--cluster-id=c", "--project-id=p", "--region=r"}, "Error: sk is required\n"},
      {{"--ak=a", "--sk=s", "--cluster-id=c", "--project-id=p", "--region="}, "Error: region is required\n"},
      {{"--ak=a", "--sk=s", "--cluster-id=c", "--project-id=", "--region=r"}, "Error: project-id is required\n"},
      {{"--ak=a", "--sk=s", "--cluster-id=", "--project-id=p", "--region=r"}, "Error: cluster-id is required\n"},
      {{"--ak=a", "--sk=s", "--cluster-id=c", "--project-id=p", "--region=other.example/"},
       "Error: invalid region \"other.example/\": only letters, digits and \"-\" are allowed\n"},
      {{"--ak=a", "--sk=s", "--cluster-id=c", "--project-id=p", "--region=r", "--sts-endpoint=://bad"},
       ""},
  };
  for (const Case& c : cases) {
    Outcome r = Exec(c.args);
    EXPECT_EQ(r.rc, 1) << c.err;
    EXPECT_EQ(r.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
  }
  Outcome missing = Exec({"--ak=a"});
  EXPECT_TRUE(missing.err.starts_with(R"(Error: required flag(s) "cluster-id", "project-id", "region" not set)"))
      << missing.err;
}

TEST_F(TokenTest, ExpiryIs840SecondsAfterSigning) {
  Options o;
  o.Generate = {"AK", "SK", "p", "c", "", ""};
  o.Region = "r1";
  auto t = GenerateToken(o);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ExpirationTimestamp - FixedNow(), std::chrono::seconds(840));
}

}  // namespace
}  // namespace orvex::clusteraccess::token
