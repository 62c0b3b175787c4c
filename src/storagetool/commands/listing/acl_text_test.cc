/*
 * Checks which grant lists earn a canned name and what the XML looks like for the others. The
 * first test classifies many small lists and looks at just the start of any XML; the second
 * compares one XML text in full. Both use an owner whose ID is "own", which the grant helpers rely
 * on.
 */
#include "storagetool/commands/listing/acl_text.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::commands::listing {
namespace {

// The second string is the grantee's ID. It has to equal the policy's owner ID for the grant to
// count as the owner's.
vltclient::Grant owner(const std::string& permission) { return {{"CanonicalUser", "own", "", ""}, permission, false}; }
// The ID stays empty, so the grant is judged by its URI, and the XML shows it as a canned group.
vltclient::Grant everybody(const std::string& permission, const std::string& uri = "AllUsers") {
  return {{"Group", "", "", uri}, permission, false};
}

TEST(ParseAccessControlPolicy, CannedNamesOnlyForExactMatches) {
  // The owner is the same in each row, so this start is enough to tell XML from a canned name; the
  // grants after it are left to the second test.
  const std::string xmlPrefix = "<AccessControlPolicy><Owner><ID>own</ID></Owner><AccessControlList>";
  struct Case {
    const char* name;
    std::vector<vltclient::Grant> grants;
    std::string want;  // "xml": the XML text
  } cases[] = {
      {"owner only", {owner("FULL_CONTROL")}, "private"},
      {"public read", {owner("FULL_CONTROL"), everybody("READ")}, "public-read"},
      {"public read write", {owner("FULL_CONTROL"), everybody("READ"), everybody("WRITE")}, "public-read-write"},
      {"S3 group URI", {owner("FULL_CONTROL"), everybody("READ", "http://acs.amazonaws.com/groups/global/AllUsers")},
       "public-read"},
      {"write without read", {owner("FULL_CONTROL"), everybody("WRITE")}, "xml"},
      {"owner read only", {owner("READ")}, "xml"},
      {"everybody full", {owner("FULL_CONTROL"), everybody("FULL_CONTROL")}, "xml"},
      {"another account", {owner("FULL_CONTROL"), {{"CanonicalUser", "other", "", ""}, "READ", false}}, "xml"},
      // Everybody may read or change the list itself: not private.
      {"everybody read acp", {owner("FULL_CONTROL"), everybody("READ_ACP")}, "xml"},
      {"everybody write acp", {owner("FULL_CONTROL"), everybody("WRITE_ACP")}, "xml"},
  };
  for (const auto& c : cases) {
    vltclient::AccessControlPolicy policy;
    // Without this the owner grants would match no owner, and even the "private" row would come
    // out as XML.
    policy.Owner.ID = "own";
    policy.Grants = c.grants;
    const std::string got = parseAccessControlPolicy(policy);
    if (std::string(c.want) == "xml") {
      EXPECT_TRUE(got.starts_with(xmlPrefix)) << c.name << ": " << got;
    } else {
      EXPECT_EQ(got, c.want) << c.name;
    }
  }
}

TEST(ParseAccessControlPolicy, XmlTextNamesIdsAndGroups) {
  vltclient::AccessControlPolicy policy;
  // The display name is set to show that it stays out of the text: the expected XML has the
  // owner's ID alone.
  policy.Owner = {"own", "Owner Name"};
  policy.Grants = {owner("FULL_CONTROL"), everybody("WRITE_ACP"), everybody("READ", "urn:LogDelivery")};
  // Grants keep their order. "AllUsers" is written as Everyone, while another group's URI appears
  // unchanged.
  EXPECT_EQ(parseAccessControlPolicy(policy),
            "<AccessControlPolicy><Owner><ID>own</ID></Owner><AccessControlList>"
            "<Grant><Grantee><ID>own</ID></Grantee><Permission>FULL_CONTROL</Permission></Grant>"
            "<Grant><Grantee><Canned>Everyone</Canned></Grantee><Permission>WRITE_ACP</Permission></Grant>"
            "<Grant><Grantee><Canned>urn:LogDelivery</Canned></Grantee><Permission>READ</Permission></Grant>"
            "</AccessControlList></AccessControlPolicy>");
}

}  // namespace
}  // namespace orvex::storagetool::commands::listing
