/*
 * Feeds literal answers to the portal parsers and checks the resulting maps or the exact error,
 * without any request being sent. The account list gets the full table of malformed shapes, while
 * the permission sets get one good and one bad answer to check their own member names and texts.
 */
#include "sso/portal_requests.h"

#include <gtest/gtest.h>

#include "common/messages.h"

namespace orvex::sso {
namespace {

std::string LoginError(std::string_view cause) {
  return common::GetMessageWithOneParam("CONFIG_SSO_LOGIN_ERROR", cause);
}

TEST(Portal, AccountAndPermissionSetLists) {
  // In the first body the second "a" replaces the first, and the entries with an empty id or a
  // numeric name are skipped without failing the list. The fifth body has a good entry too, but
  // the bare "x" beside it still rejects everything.
  struct Case {
    const char* body;
    NameMap accounts;  // empty: accountErr
    std::string accountErr;
  } cases[] = {
      {R"({"account_list":[{"account_name":"a","account_id":"1"},{"account_name":"a","account_id":"2"},
                           {"account_name":"b","account_id":""},{"account_name":7,"account_id":"3"}]})",
       {{"a", "2"}}, ""},
      {R"({})", {}, "Response body has no account message."},
      {R"({"account_list":{}})", {}, "Response body has no account message."},
      {R"({"account_list":[]})", {}, "Response body has no account message."},
      {R"({"account_list":[{"account_name":"a","account_id":"1"},"x"]})", {}, "Accounts message not map type."},
      {R"({"account_list":[{"account_name":"","account_id":"1"}]})", {},
       "After parsing the response body has no accounts message."},
  };
  for (const auto& c : cases) {
    auto r = obtainAccountIdFromBody(nlohmann::json::parse(c.body));
    // An empty accountErr marks a case that must succeed.
    if (c.accountErr.empty()) {
      ASSERT_TRUE(r) << c.body;
      EXPECT_EQ(*r, c.accounts) << c.body;
    } else {
      ASSERT_FALSE(r) << c.body;
      EXPECT_EQ(r.error(), (common::CliErrorType{LoginError(c.accountErr), common::ErrTag::OpenApi})) << c.body;
    }
  }
  auto sets = obtainPermissionSetNameFromBody(nlohmann::json::parse(
      R"({"agency_list":[{"permission_set_name":"admin","agency_urn":"urn:1"}]})"));
  ASSERT_TRUE(sets);
  EXPECT_EQ(*sets, (NameMap{{"admin", "urn:1"}}));
  // A number in place of an entry must give the permission-set wording, not the one for accounts.
  auto none = obtainPermissionSetNameFromBody(nlohmann::json::parse(R"({"agency_list":[3]})"));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().errMessage, LoginError("Permission set message not map type."));
}

TEST(Portal, CredentialObject) {
  EXPECT_EQ(obtainStsTokenFromBody(nlohmann::json::parse(R"({})")).error().errMessage,
            LoginError("Response body has no agency credential message."));
  EXPECT_EQ(obtainStsTokenFromBody(nlohmann::json::parse(R"({"agency_credentials":[1]})")).error().errMessage,
            LoginError("Agency credential message not map type."));
  // An empty object is accepted, as the parser looks at the type and not at the fields inside.
  EXPECT_TRUE(obtainStsTokenFromBody(nlohmann::json::parse(R"({"agency_credentials":{}})")));
  // Depends on the built-in portal address; the scheme and any trailing slash must be gone.
  EXPECT_EQ(PortalHost(), "portal.ostrelsky.example");
}

}  // namespace
}  // namespace orvex::sso
