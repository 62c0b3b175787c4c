#include "vltclient/credentials.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "vltclient/client.h"

namespace orvex::vltclient {
namespace {

class EnvGuard {
 public:
  EnvGuard(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (auto [k, v] : vars) {
      names_.push_back(k);
      if (v) ::setenv(k, v, 1);
      else ::unsetenv(k);
    }
  }
  ~EnvGuard() {
    for (const auto& n : names_) ::unsetenv(n.c_str());
  }

 private:
  std::vector<std::string> names_;
};

TEST(Credentials, EnvironmentProviderWithSuffixAndTrim) {
  EnvGuard env{{"VLT_ACCESS_KEY_ID_CRR", " ak "}, {"VLT_SECRET_ACCESS_KEY_CRR", "sk\t"}, {"VLT_SECURITY_TOKEN_CRR", "t"}};
  auto p = NewEnvSecurityProvider("CRR");
  SecurityHolder h = p->getSecurity();
  EXPECT_EQ(h.ak, "ak");
  EXPECT_EQ(h.sk, "sk");
  EXPECT_EQ(h.securityToken, "t");
  ::setenv("VLT_ACCESS_KEY_ID_CRR", "changed", 1);
  EXPECT_EQ(p->getSecurity().ak, "ak");  // read once
}

TEST(Credentials, ClientTakesTheFirstCompleteProvider) {
  struct Case {
    const char* name;
    const char* envAk;
    const char* envSk;
    std::string wantAk;
  } cases[] = {{"environment fills in", "eak", "esk", "eak"}, {"half a pair is passed over", "eak", nullptr, ""}};
  for (const auto& c : cases) {
    EnvGuard env{{"VLT_ACCESS_KEY_ID", c.envAk}, {"VLT_SECRET_ACCESS_KEY", c.envSk}};
    auto client = VltClient::New("", "", "vlt.example", {WithSecurityProviders({nullptr, NewEnvSecurityProvider("")})});
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ((*client)->getSecurity().ak, c.wantAk) << c.name;
  }
  auto given = VltClient::New(" ak ", " sk ", "vlt.example", {WithSecurityToken("tok")});
  SecurityHolder h = (*given)->getSecurity();
  EXPECT_EQ(h.ak, "ak");
  EXPECT_EQ(h.securityToken, "tok");
}

struct QvmFixture {
  std::chrono::system_clock::time_point now = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1) +
                                              std::chrono::hours(11);
  int fetches = 0;
  std::vector<std::string> replies;
  std::vector<std::chrono::milliseconds> sleeps;
  std::shared_ptr<QvmSecurityProvider> provider(int retries) {
    return std::make_shared<QvmSecurityProvider>(
        retries, "http://metadata/openstack/latest/securitykey",
        [this](const std::string&) -> Result<std::string> {
          size_t i = static_cast<size_t>(fetches++);
          if (i >= replies.size() || replies[i].empty()) return Fail(Error::Transport("connection refused"));
          return replies[i];
        },
        [this] { return now; }, [this](std::chrono::milliseconds d) { sleeps.push_back(d); });
  }
};

std::string reply(const std::string& ak, const std::string& expires) {
  return R"({"credential":{"access":")" + ak + R"(","secret":"s","securitytoken":"t","expires_at":")" + expires +
         R"("}})";
}

TEST(Credentials, MetadataKeysRefreshBeforeTheyExpire) {
  QvmFixture f;
  f.replies = {reply("k1", "2026-01-01T12:00:00Z"), reply("k2", "2026-01-01T13:00:00Z")};
  auto p = f.provider(1);
  EXPECT_EQ(p->getSecurity().ak, "k1");
  f.now += std::chrono::minutes(50);  // 11:50: still more than five minutes before 11:59
  EXPECT_EQ(p->getSecurity().ak, "k1");
  EXPECT_EQ(f.fetches, 1);
  f.now += std::chrono::minutes(5);  // 11:55: early refresh
  EXPECT_EQ(p->getSecurity().ak, "k2");
  EXPECT_EQ(f.fetches, 2);
}

TEST(Credentials, MetadataServiceDownGivesNoKeys) {
  QvmFixture f;
  auto p = f.provider(1);
  SecurityHolder h = p->getSecurity();
  EXPECT_TRUE(h.ak.empty());
  EXPECT_EQ(f.fetches, 2);
  ASSERT_EQ(f.sleeps.size(), 1u);
  EXPECT_LT(f.sleeps[0].count(), 2000);
  QvmFixture other;
  other.replies = {R"({"something":"else"})"};
  EXPECT_TRUE(other.provider(0)->getSecurity().ak.empty());
  EXPECT_EQ(other.fetches, 1);
}

}  // namespace
}  // namespace orvex::vltclient
