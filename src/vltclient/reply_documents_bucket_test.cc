/*
 * Feeds literal XML replies to the bucket outputs through decodeXmlReply and compares the fields
 * they fill. One test hands a bucket listing to the configuration outputs and expects the exact
 * refusal; the others give each output a document of its own kind. The ACL test also decodes an
 * object output, as both share one policy type, and the lifecycle test turns the decoded rules
 * back into XML. Each output starts out fresh, so no case depends on another.
 */
#include <memory>

#include <gtest/gtest.h>

#include "vltclient/model_bucket.h"
#include "vltclient/model_object.h"
#include "vltclient/reply_test_support.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {
namespace {

using testing::decodeXmlReply;

// A gateway that does not know a setting may answer its query with the
// bucket listing: every setting refuses a document it does not read, none
// takes it for an empty setting.
TEST(BucketSettingDocuments, RefuseADocumentOfAnotherKind) {
  // The key's text is "Domains", which is also the element the custom domain reply looks for, so
  // text in a listing must not pass for that element.
  const std::string listing =
      "<ListBucketResult><Name>b</Name><Contents><Key>Domains</Key></Contents></ListBucketResult>";
  // The output is held by its base type, so one loop can decode into different classes. The
  // unique_ptr makes a Case move-only, hence the loop by reference.
  struct Case {
    std::unique_ptr<BaseModel> out;
    const char* root;
  };
  // The root names do not follow from the class names, so each is spelled out: custom domains, for
  // example, come in a ListBucketCustomDomainsResult.
  Case cases[] = {
      {std::make_unique<GetBucketCustomDomainOutput>(), "ListBucketCustomDomainsResult"},
      {std::make_unique<GetBucketEncryptionOutput>(), "ServerSideEncryptionConfiguration"},
      {std::make_unique<GetBucketCorsOutput>(), "CORSConfiguration"},
      {std::make_unique<GetBucketWebsiteConfigurationOutput>(), "WebsiteConfiguration"},
      {std::make_unique<GetBucketLifecycleConfigurationOutput>(), "LifecycleConfiguration"},
      {std::make_unique<GetBucketTaggingOutput>(), "Tagging"},
      {std::make_unique<GetBucketPublicAccessBlockOutput>(), "PublicAccessBlockConfiguration"},
      {std::make_unique<GetBucketPolicyPublicStatusOutput>(), "PolicyStatus"},
      {std::make_unique<GetBucketPublicStatusOutput>(), "BucketStatus"},
      {std::make_unique<GetBucketVersioningOutput>(), "VersioningConfiguration"},
      {std::make_unique<GetBucketAclOutput>(), "AccessControlPolicy"},
      {std::make_unique<GetBucketQuotaOutput>(), "Quota"},
      {std::make_unique<GetBucketStorageInfoOutput>(), "GetBucketStorageInfoResult"},
  };
  for (auto& c : cases) {
    auto r = decodeXmlReply(listing, *c.out);
    // An ASSERT, because the next line reads the error, which is there only after a failure.
    ASSERT_FALSE(r.has_value()) << c.root;
    // The whole message is compared. For the quota it reads "expected element type <Quota> but
    // have <ListBucketResult>".
    EXPECT_EQ(r.error().Message(), std::string("expected element type <") + c.root + "> but have <ListBucketResult>");
  }
}

TEST(AclDocument, ReadsGranteeTypesAndTheNativeCannedGroup) {
  GetBucketAclOutput s3;
  // The grantee's type comes from the xsi:type attribute, not from a child element. The first
  // grant names its grantee by ID, the second by a group URI.
  ASSERT_TRUE(decodeXmlReply(R"(<AccessControlPolicy xmlns="http://s3.amazonaws.com/doc/2006-03-01/">
    <Owner><ID>o1</ID><DisplayName>me</DisplayName></Owner><AccessControlList>
    <Grant><Grantee xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="CanonicalUser"><ID>o1</ID></Grantee>
      <Permission>FULL_CONTROL</Permission></Grant>
    <Grant><Grantee xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="Group">
      <URI>http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee><Permission>READ</Permission></Grant>
    </AccessControlList></AccessControlPolicy>)",
                             s3));
  EXPECT_EQ(s3.Owner.DisplayName, "me");
  ASSERT_EQ(s3.Grants.size(), 2u);
  EXPECT_EQ(s3.Grants[0].Grantee.Type, "CanonicalUser");
  EXPECT_EQ(s3.Grants[1].Grantee.Type, "Group");
  // A URI the reply spells out is kept whole; just the native canned name below is turned into the
  // short "AllUsers".
  EXPECT_EQ(s3.Grants[1].Grantee.URI, "http://acs.amazonaws.com/groups/global/AllUsers");

  // Native replies name the everybody group "Everyone"; object ACLs read it as bucket ACLs do.
  const char* native = R"(<AccessControlPolicy><Owner><ID>o1</ID></Owner><Delivered>true</Delivered><AccessControlList>
    <Grant><Grantee><Canned>Everyone</Canned></Grantee><Permission>READ</Permission><Delivered>true</Delivered></Grant>
    <Grant><Grantee><Canned>everyone</Canned></Grantee><Permission>READ</Permission></Grant>
    </AccessControlList><VersionId>body-v</VersionId></AccessControlPolicy>)";
  GetBucketAclOutput bucket;
  ASSERT_TRUE(decodeXmlReply(native, bucket));
  GetObjectAclOutput object;
  ASSERT_TRUE(decodeXmlReply(native, object));
  // The casts give both pointers one type, which the braced list needs, so the same checks run on
  // the bucket and the object output.
  for (const AccessControlPolicy* p : {static_cast<AccessControlPolicy*>(&bucket), static_cast<AccessControlPolicy*>(&object)}) {
    ASSERT_EQ(p->Grants.size(), 2u);
    EXPECT_EQ(p->Grants[0].Grantee.URI, "AllUsers");
    EXPECT_TRUE(p->Grants[0].Delivered);
    // The canned name is matched with its case: "everyone" leaves the URI empty, yet the grant
    // stays in the list.
    EXPECT_EQ(p->Grants[1].Grantee.URI, "");
  }
  // The policy's Delivered is kept as text, whereas a grant's is a boolean.
  EXPECT_EQ(object.Delivered, "true");
  EXPECT_EQ(object.VersionId, "body-v");
}

TEST(LifecycleReplyDocument, ReadsEveryFilterFormSoAPutBackKeepsIt) {
  // The four rules cover the forms a scope can take: prefix and tag joined by And, a prefix alone,
  // a tag alone, and the older prefix directly under the rule with no Filter.
  const char* reply = R"(<LifecycleConfiguration>
    <Rule><ID>and</ID><Filter><And><Prefix>a/</Prefix><Tag><Key>k</Key><Value>v</Value></Tag></And></Filter>
      <Status>Enabled</Status><Transition><Days>30</Days><StorageClass>STANDARD_IA</StorageClass></Transition>
      <Expiration><Date>2025-01-01T00:00:00Z</Date></Expiration>
      <NoncurrentVersionTransition><NoncurrentDays>5</NoncurrentDays><StorageClass>GLACIER</StorageClass></NoncurrentVersionTransition>
      <NoncurrentVersionExpiration><NoncurrentDays>9</NoncurrentDays></NoncurrentVersionExpiration>
      <AbortIncompleteMultipartUpload><DaysAfterInitiation>3</DaysAfterInitiation></AbortIncompleteMultipartUpload></Rule>
    <Rule><ID>prefix</ID><Filter><Prefix>logs/</Prefix></Filter><Status>Enabled</Status>
      <Expiration><Days>1</Days></Expiration></Rule>
    <Rule><ID>tag</ID><Filter><Tag><Key>t</Key><Value>1</Value></Tag></Filter><Status>Disabled</Status></Rule>
    <Rule><ID>plain</ID><Prefix>old/</Prefix><Status>Enabled</Status></Rule>
  </LifecycleConfiguration>)";
  GetBucketLifecycleConfigurationOutput out;
  ASSERT_TRUE(decodeXmlReply(reply, out));
  // Stops the test on a wrong count, since the rules are then read by index.
  ASSERT_EQ(out.LifecycleRules.size(), 4u);
  const auto& r = out.LifecycleRules;
  EXPECT_EQ(r[0].Filter.Prefix, "a/");
  // A tag inside And and a tag alone end up in the same Tags list, so this rule and the third are
  // read alike.
  ASSERT_EQ(r[0].Filter.Tags.size(), 1u);
  // at() throws on an empty list, so a transition that was not read fails the test instead of
  // reading out of range.
  EXPECT_EQ(r[0].Transitions.at(0).Days, 30);
  EXPECT_EQ(r[0].NoncurrentVersionTransitions.at(0).NoncurrentDays, 5);
  EXPECT_EQ(r[0].NoncurrentVersionExpiration.NoncurrentDays, 9);
  EXPECT_EQ(r[0].AbortIncompleteMultipartUpload.DaysAfterInitiation, 3);
  // A default TimePoint stands for no date, so this shows that one was read without pinning its
  // value.
  EXPECT_NE(r[0].Expiration.Date, TimePoint{});
  EXPECT_EQ(r[1].Filter.Prefix, "logs/");
  EXPECT_EQ(r[2].Filter.Tags.at(0).Key, "t");
  // The prefix under the rule has a field apart from Filter.Prefix, which lets the writer tell the
  // two forms apart.
  EXPECT_EQ(r[3].Prefix, "old/");

  // Written back, no rule turns into one for the whole bucket.
  std::string back = ConvertLifecycleConfigurationToXml(out, false, false, false).data;
  EXPECT_NE(back.find("<Filter><Prefix>logs/</Prefix></Filter>"), std::string::npos) << back;
  // A tag alone goes back without an And around it, the form in which it came.
  EXPECT_NE(back.find("<Filter><Tag><Key>t</Key><Value>1</Value></Tag></Filter>"), std::string::npos) << back;
  // An empty prefix matches every key. The tag rule has no prefix at all, so writing an empty one
  // for it would widen its scope.
  EXPECT_EQ(back.find("<Prefix></Prefix>"), std::string::npos) << back;
}

// Each block decodes one kind of document into its own output. ASSERT_TRUE ends the test at the
// first that fails, so later blocks are then not reached.
TEST(ConfigurationReplyDocuments, FillTheirRecords) {
  GetBucketCorsOutput cors;
  ASSERT_TRUE(decodeXmlReply("<CORSConfiguration><CORSRule><AllowedOrigin>*</AllowedOrigin><AllowedMethod>GET"
                             "</AllowedMethod><AllowedMethod>PUT</AllowedMethod><MaxAgeSeconds>60</MaxAgeSeconds>"
                             "<ExposeHeader>ETag</ExposeHeader></CORSRule></CORSConfiguration>",
                             cors));
  ASSERT_EQ(cors.CorsRules.size(), 1u);
  // Repeated elements become one list in document order. The extra parentheses keep the comma in
  // the braces from splitting the macro's arguments.
  EXPECT_EQ(cors.CorsRules[0].AllowedMethod, (std::vector<std::string>{"GET", "PUT"}));
  EXPECT_EQ(cors.CorsRules[0].MaxAgeSeconds, 60);

  GetBucketEncryptionOutput enc;
  ASSERT_TRUE(decodeXmlReply("<ServerSideEncryptionConfiguration><Rule><ApplyServerSideEncryptionByDefault>"
                             "<SSEAlgorithm>aws:kms</SSEAlgorithm><KMSMasterKeyID>k1</KMSMasterKeyID>"
                             "</ApplyServerSideEncryptionByDefault><BucketKeyEnabled>true</BucketKeyEnabled>"
                             "<BucketKeyRotationPeriod>90</BucketKeyRotationPeriod></Rule>"
                             "</ServerSideEncryptionConfiguration>",
                             enc));
  EXPECT_EQ(enc.SSEAlgorithm, "aws:kms");
  EXPECT_EQ(enc.KMSMasterKeyID, "k1");
  // Lies beside ApplyServerSideEncryptionByDefault within the Rule, not inside it, so it shows
  // that both levels are read.
  EXPECT_TRUE(enc.BucketKeyEnabled);
  EXPECT_EQ(enc.BucketKeyRotationPeriod, 90);

  GetBucketWebsiteConfigurationOutput web;
  ASSERT_TRUE(decodeXmlReply("<WebsiteConfiguration><IndexDocument><Suffix>i.html</Suffix></IndexDocument>"
                             "<RoutingRules><RoutingRule><Condition><KeyPrefixEquals>d/</KeyPrefixEquals></Condition>"
                             "<Redirect><ReplaceKeyPrefixWith>e/</ReplaceKeyPrefixWith></Redirect></RoutingRule>"
                             "</RoutingRules></WebsiteConfiguration>",
                             web));
  EXPECT_EQ(web.IndexDocument.Suffix, "i.html");
  ASSERT_EQ(web.RoutingRules.size(), 1u);
  EXPECT_EQ(web.RoutingRules[0].Condition.KeyPrefixEquals, "d/");
  EXPECT_EQ(web.RoutingRules[0].Redirect.ReplaceKeyPrefixWith, "e/");

  GetBucketTaggingOutput tags;
  ASSERT_TRUE(decodeXmlReply("<Tagging><TagSet><Tag><Key>k</Key><Value> v </Value></Tag></TagSet></Tagging>", tags));
  ASSERT_EQ(tags.Tags.size(), 1u);
  EXPECT_EQ(tags.Tags[0].Value, " v ");  // texts are not trimmed
  // The name holds the element's namespace and local name; without an xmlns the namespace is
  // empty.
  EXPECT_EQ(tags.Tags[0].XMLName, (XmlName{"", "Tag"}));

  GetBucketLifecycleConfigurationOutput scoped;
  // The s3 prefix binds the root and the Rule to "urn:a", while Filter and Tag have no prefix and
  // take the default namespace. The path still finds them, as it goes by local names.
  ASSERT_TRUE(decodeXmlReply("<s3:LifecycleConfiguration xmlns:s3=\"urn:a\" xmlns=\"urn:default\"><s3:Rule><Filter>"
                             "<Tag><Key>k</Key></Tag></Filter></s3:Rule></s3:LifecycleConfiguration>",
                             scoped));
  EXPECT_EQ(scoped.LifecycleRules.at(0).Filter.Tags.at(0).XMLName, (XmlName{"urn:default", "Tag"}));

  GetBucketCustomDomainOutput domains;
  ASSERT_TRUE(decodeXmlReply("<ListBucketCustomDomainsResult><Domains><DomainName>a</DomainName></Domains><Domains>"
                             "<DomainName>b</DomainName></Domains><Domains><DomainName>c</DomainName></Domains>"
                             "</ListBucketCustomDomainsResult>",
                             domains));
  // Three sibling Domains elements give three entries, with no wrapper to step through.
  EXPECT_EQ(domains.Domains.size(), 3u);

  GetBucketStorageInfoOutput info;
  // Standard and Cold are left out, and the reply still decodes.
  ASSERT_TRUE(decodeXmlReply("<GetBucketStorageInfoResult><Size>100</Size><ObjectNumber>3</ObjectNumber>"
                             "<Warm><ObjectNumber>1</ObjectNumber><Size>40</Size></Warm></GetBucketStorageInfoResult>",
                             info));
  EXPECT_EQ(info.Size, 100);
  // Size occurs at two levels: 100 for the bucket and 40 within Warm. Neither may land in the
  // other's field.
  EXPECT_EQ(info.Warm.Size, 40);

  GetBucketVersioningOutput versioning;
  ASSERT_TRUE(decodeXmlReply("<VersioningConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                             "<Status>Suspended</Status></VersioningConfiguration>",
                             versioning));
  // The namespace on the root does not keep it from matching the expected VersioningConfiguration.
  EXPECT_EQ(versioning.Status, "Suspended");

  GetBucketQuotaOutput quota;
  ASSERT_TRUE(decodeXmlReply("<Quota><StorageQuota>1024</StorageQuota></Quota>", quota));
  EXPECT_EQ(quota.Quota, 1024);

  GetBucketPublicAccessBlockOutput block;
  // Booleans come in more than one spelling: "TRUE" counts as true and "0" as false. The other two
  // switches are left out of the reply.
  ASSERT_TRUE(decodeXmlReply("<PublicAccessBlockConfiguration><BlockPublicAcls>TRUE</BlockPublicAcls>"
                             "<IgnorePublicAcls>0</IgnorePublicAcls></PublicAccessBlockConfiguration>",
                             block));
  EXPECT_TRUE(block.BlockPublicAcls);
  EXPECT_FALSE(block.IgnorePublicAcls);

  ListBucketsOutput buckets;
  ASSERT_TRUE(decodeXmlReply("<ListAllMyBucketsResult><Owner><ID>o</ID></Owner><Buckets><Bucket><Name>b1</Name>"
                             "<CreationDate>2024-01-01T00:00:00.000Z</CreationDate><Location>r1</Location></Bucket>"
                             "</Buckets></ListAllMyBucketsResult>",
                             buckets));
  // The size is asserted before the entry is read by index; the bucket lies one level down, inside
  // the Buckets wrapper.
  ASSERT_EQ(buckets.Buckets.size(), 1u);
  EXPECT_EQ(buckets.Buckets[0].Location, "r1");
}

}  // namespace
}  // namespace orvex::vltclient
