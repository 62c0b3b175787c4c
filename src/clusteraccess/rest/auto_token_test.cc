#include "clusteraccess/rest/auto_token.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "model/fake_http_client.h"

namespace orvex::clusteraccess::rest {
namespace {

using model::FakeHttpClient;

TEST(AutoTokenTest, PlainSendWithoutHooks) {
  auto script = std::make_shared<FakeHttpClient::Script>();
  FakeHttpClient client(script, {});
  script->outcomes.push_back(FakeHttpClient::Response(401));
  auto req = model::NewHttpRequest("GET", "https://h.example.test/x");
  req->headers.Set("X-Auth-Token", "tok");
  setenv("SM_PKITOKEN_STATUS", "SMOnly", 1);
  auto resp = DoRequestWithAutoToken(client, *req);
  unsetenv("SM_PKITOKEN_STATUS");
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->statusCode, 401);
  EXPECT_EQ(script->requests.size(), 1u) << "no hooks: no second try";
}

TEST(AutoTokenTest, EnableFollowsTheVariable) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{nullptr, false}, {"SMOnly", true}, {"SMCompatible", true}, {"smonly", false}, {"", false}};
  for (const Case& c : cases) {
    if (c.value) {
      setenv("SM_PKITOKEN_STATUS", c.value, 1);
    } else {
      unsetenv("SM_PKITOKEN_STATUS");
    }
    EXPECT_EQ(IsSMPkiTokenEnable(), c.on) << (c.value ? c.value : "(unset)");
  }
  unsetenv("SM_PKITOKEN_STATUS");
}

TEST(AutoTokenTest, TokenThatIsNotPkcs7Fails) {
  EXPECT_EQ(IsSMPkiToken("***").error().Error(), "decode base64: illegal base64 data");
  EXPECT_TRUE(IsSMPkiToken("aGVsbG8=").error().Error().starts_with("pkcs7.Parse: "));
}

TEST(AutoTokenTest, CachesHaveCleaners) {
  TokenCaches c = Caches();
  EXPECT_TRUE(c.first.HasCleaner());
  EXPECT_TRUE(c.shortLived.HasCleaner());
  c.shortLived.SetDefault("k", 1);
  EXPECT_GT(*c.shortLived.GetExpiration("k"), 0);
}

}  // namespace
}  // namespace orvex::clusteraccess::rest
