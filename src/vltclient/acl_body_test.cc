/*
 * Compares the ACL documents with complete expected strings, so element order and absent elements
 * are checked along with the values. The first test covers single grants, the second whole
 * policies built from such grants. All policies are converted without a digest, so only the data
 * of the result is compared.
 */
#include <gtest/gtest.h>

#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {
namespace {

// Starts with a space because it is spliced in directly after the xsi:type attribute.
const std::string kXsi = " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

Grant grant(std::string type, std::string id, std::string uri, std::string permission, bool delivered = false) {
  Grant g;
  g.Grantee.Type = std::move(type);
  g.Grantee.ID = std::move(id);
  g.Grantee.URI = std::move(uri);
  // Set on each grant, groups included, so the expected strings also prove where the display name
  // must be left out: in the native dialect and for groups.
  g.Grantee.DisplayName = "dn";
  g.Permission = std::move(permission);
  g.Delivered = delivered;
  return g;
}

// Rows with an empty type exercise the inference from ID or URI. "user, native object" sets
// delivered and still expects no Delivered element, since that belongs to bucket grants; "other
// group, native" expects an empty string because only AllUsers has a native form.
TEST(GrantElement, IsWrittenPerDialectAndPolicyKind) {
  struct Case {
    const char* name;
    Grant g;
    bool isVlt, isBucket;
    std::string want;
  } cases[] = {
      {"user inferred, S3", grant("", "u1", "", "READ"), false, false,
       "<Grant><Grantee xsi:type=\"CanonicalUser\"" + kXsi +
           "><ID>u1</ID><DisplayName>dn</DisplayName></Grantee><Permission>READ</Permission></Grant>"},
      {"user, native bucket", grant("", "u1", "", "READ"), true, true,
       "<Grant><Grantee><ID>u1</ID></Grantee><Permission>READ</Permission><Delivered>false</Delivered></Grant>"},
      {"user, native object", grant("CanonicalUser", "u&1", "", "READ", true), true, false,
       "<Grant><Grantee><ID>u&amp;1</ID></Grantee><Permission>READ</Permission></Grant>"},
      {"everybody, native", grant("Group", "", "AllUsers", "READ", true), true, true,
       "<Grant><Grantee><Canned>Everyone</Canned></Grantee><Permission>READ</Permission><Delivered>true</Delivered>"
       "</Grant>"},
      {"other group, native", grant("", "", "AuthenticatedUsers", "READ"), true, true, ""},
      {"group inferred, S3", grant("", "", "AllUsers", "READ"), false, true,
       "<Grant><Grantee xsi:type=\"Group\"" + kXsi +
           "><URI>http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee><Permission>READ</Permission></Grant>"},
      {"log delivery, S3", grant("Group", "", "LogDelivery", "WRITE"), false, false,
       "<Grant><Grantee xsi:type=\"Group\"" + kXsi +
           "><URI>http://acs.amazonaws.com/groups/s3/LogDelivery</URI></Grantee><Permission>WRITE</Permission></Grant>"},
      {"full URI, S3", grant("Group", "", "http://x/groups/y", "R&W"), false, false,
       "<Grant><Grantee xsi:type=\"Group\"" + kXsi +
           "><URI>http://x/groups/y</URI></Grantee><Permission>R&W</Permission></Grant>"},
      {"no type at all, S3", grant("", "", "", "READ"), false, false,
       "<Grant><Grantee xsi:type=\"\"" + kXsi + "><URI></URI></Grantee><Permission>READ</Permission></Grant>"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertGrantToXML(c.g, c.isVlt, c.isBucket), c.want) << c.name;
}

// One policy is converted three ways, so each difference between the results comes from the
// dialect or the policy kind, not from the input.
TEST(AccessControlPolicyDocument, PlacesOwnerAndDeliveredByDialect) {
  AccessControlPolicy p;
  p.Owner = {"a&b", "owner"};
  // Expected only in the native object document; the native bucket form shows the grant's own flag
  // instead, and the S3 form shows neither.
  p.Delivered = "true";
  // The second grant has no native form, so both native documents list one grant while the S3
  // document lists two.
  p.Grants = {grant("", "u1", "", "READ"), grant("", "", "AuthenticatedUsers", "READ")};
  // Serves the object case only; the bucket case spells its grant out because a Delivered element
  // is added there.
  const std::string nativeGrant = "<Grant><Grantee><ID>u1</ID></Grantee><Permission>READ</Permission></Grant>";
  struct Case {
    const char* name;
    XmlBody got;
    std::string want;
  } cases[] = {
      {"object, native", ConvertAclToXml(p, false, true),
       "<AccessControlPolicy><Owner><ID>a&amp;b</ID></Owner><Delivered>true</Delivered><AccessControlList>" +
           nativeGrant + "</AccessControlList></AccessControlPolicy>"},
      {"bucket, native", convertBucketACLToXML(p, false, true),
       "<AccessControlPolicy><Owner><ID>a&amp;b</ID></Owner><AccessControlList><Grant><Grantee><ID>u1</ID></Grantee>"
       "<Permission>READ</Permission><Delivered>false</Delivered></Grant></AccessControlList></AccessControlPolicy>"},
      {"object, S3", ConvertAclToXml(p, false, false),
       "<AccessControlPolicy><Owner><ID>a&amp;b</ID><DisplayName>owner</DisplayName></Owner><AccessControlList>"
       "<Grant><Grantee xsi:type=\"CanonicalUser\"" +
           kXsi +
           "><ID>u1</ID><DisplayName>dn</DisplayName></Grantee><Permission>READ</Permission></Grant>"
           "<Grant><Grantee xsi:type=\"Group\"" +
           kXsi +
           "><URI>http://acs.amazonaws.com/groups/global/AuthenticatedUsers</URI></Grantee><Permission>READ"
           "</Permission></Grant></AccessControlList></AccessControlPolicy>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.data, c.want) << c.name;
  // An empty policy still yields the ID and AccessControlList elements, while the empty display
  // name is left out.
  AccessControlPolicy empty;
  EXPECT_EQ(convertBucketACLToXML(empty, false, false).data,
            "<AccessControlPolicy><Owner><ID></ID></Owner><AccessControlList></AccessControlList></AccessControlPolicy>");
}

}  // namespace
}  // namespace orvex::vltclient
