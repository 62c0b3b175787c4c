/*
 * Checks which address pairs each station and environment accepts, and which service addresses
 * follow from an accepted pair. Both tests go through SetDependencyRequestUrl and then read its
 * result or the shared URL variables it fills. Because those variables outlive a test, the fixture
 * calls the function again without arguments after each one.
 */
#include "resource/request_urls.h"

#include <gtest/gtest.h>

namespace orvex::resource {
namespace {

class RequestUrlsTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has ended the test early. The result is dropped on purpose, so a
  // failure here does not fail the test.
  void TearDown() override { (void)SetDependencyRequestUrl(); }
};

TEST_F(RequestUrlsTest, AddressRuleByEdition) {
  struct {
    std::string_view station, environment, explorer, depot;
    std::string printed;  // empty: accepted
  } cases[] = {
      {"cn", "prod", "https://explorer.ostrelsky.example", "https://depot.ostrelsky.example", ""},
      {"intl", "prod", "https://explorer.ostrelskycloud.example", "https://depot.ostrelsky.example", ""},
      {"cn", "prod", "http://explorer.ostrelsky.example", "https://depot.ostrelsky.example",
       "[CLI_ERROR]Request address http://explorer.ostrelsky.example is invalid."},
      {"cn", "prod", "https://explorer.elsewhere.example", "https://depot.ostrelsky.example",
       "[CLI_ERROR]Request address https://explorer.elsewhere.example is invalid."},
      {"cn", "prod", "https://explorer.ostrelsky.example", "https://depot.elsewhere.example",
       "[CLI_ERROR]Request address https://depot.elsewhere.example is invalid."},
      {"cn", "beta", "https://explorer.ostrelsky.example", "http://127.0.0.1:8080", ""},
      {"cn", "beta", "http://explorer.ostrelsky.example", "http://127.0.0.1:8080",
       "[CLI_ERROR]Request address http://explorer.ostrelsky.example is invalid."},
      {"europe", "prod", "http://explorer.local", "http://depot.local", ""},
      {"cloud", "prod", "http://explorer.local", "http://depot.local", ""},
  };
  for (const auto& c : cases) {
    auto r = SetDependencyRequestUrl({c.station, c.environment, c.explorer, c.depot});
    // Success is mapped to the empty string, so one comparison covers accepted and refused rows.
    EXPECT_EQ(r ? std::string() : r.error().GetErrorMessage(), c.printed) << c.station << " " << c.explorer;
  }
}

TEST_F(RequestUrlsTest, DerivedAddresses) {
  // ASSERT rather than EXPECT: after a refusal the comparisons below would read addresses this
  // call did not set.
  ASSERT_TRUE(SetDependencyRequestUrl({"cn", "prod", "https://e.ostrelsky.example", "https://d.ostrelsky.example"}));
  EXPECT_EQ(ServiceListUrl, "https://e.ostrelsky.example/v4/products?online_cli=true");
  EXPECT_EQ(VersionListUrl, "https://e.ostrelsky.example/v2/versions");
  EXPECT_EQ(ApiListUrl, "https://e.ostrelsky.example/v3/apis");
  EXPECT_EQ(EndpointListUrl, "https://e.ostrelsky.example/v2/groups");
  EXPECT_EQ(ApiDetailUrl, "https://e.ostrelsky.example/v4/apis/detail");
  EXPECT_EQ(ErrorCenterUrl, "https://e.ostrelsky.example/v2/errors");
  EXPECT_EQ(PackageDepositoryUrl, "https://d.ostrelsky.example/cli/");
  EXPECT_EQ(OriginRepoUrl, "https://d.ostrelsky.example/openapi-metadata/");
  // A second call replaces the first pair. For europe the groups address moves from v2 to v1.
  ASSERT_TRUE(SetDependencyRequestUrl({"europe", "prod", "https://e.example", "https://d.example"}));
  EXPECT_EQ(EndpointListUrl, "https://e.example/v1/groups");
  EXPECT_EQ(MetadataStation(), "europe");
}

}  // namespace
}  // namespace orvex::resource
