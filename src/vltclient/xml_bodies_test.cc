#include "vltclient/xml_bodies.h"

#include <gtest/gtest.h>

#include "vltclient/digest.h"

namespace orvex::vltclient {
namespace {

TEST(ConfigurationDocuments, AreWrittenInTheirFixedForm) {
  CorsRule bare;
  bare.AllowedOrigin = {"*"};
  bare.AllowedMethod = {"GET", "PUT"};
  CorsRule full{"r&1", {"https://a"}, {"GET"}, {"x-h"}, 30, {"ETag", "x-e"}};
  CustomDomainConfiguration domain{"cert", "", "PEM<", "", "KEY"};
  CustomDomainConfiguration domainFull{"cert", "0123456789abcdef", "C", "CH", "K"};
  struct Case {
    const char* name;
    std::string got, want;
  } cases[] = {
      {"cors without id and headers", BucketCorsToXml(BucketCors{{bare}}),
       "<CORSConfiguration><CORSRule><AllowedOrigin>*</AllowedOrigin><AllowedMethod>GET</AllowedMethod>"
       "<AllowedMethod>PUT</AllowedMethod><MaxAgeSeconds>0</MaxAgeSeconds></CORSRule></CORSConfiguration>"},
      {"cors in full", BucketCorsToXml(BucketCors{{full}}),
       "<CORSConfiguration><CORSRule><ID>r&amp;1</ID><AllowedOrigin>https://a</AllowedOrigin>"
       "<AllowedMethod>GET</AllowedMethod><AllowedHeader>x-h</AllowedHeader><MaxAgeSeconds>30</MaxAgeSeconds>"
       "<ExposeHeader>ETag</ExposeHeader><ExposeHeader>x-e</ExposeHeader></CORSRule></CORSConfiguration>"},
      {"no tags", BucketTaggingToXml({}), "<Tagging><TagSet></TagSet></Tagging>"},
      {"tags", BucketTaggingToXml({{"k\"1", "v<1"}, {"k2", ""}}),
       "<Tagging><TagSet><Tag><Key>k&quot;1</Key><Value>v&lt;1</Value></Tag><Tag><Key>k2</Key><Value></Value>"
       "</Tag></TagSet></Tagging>"},
      {"public access block", PublicAccessBlockToXml({true, false, true, false}),
       "<PublicAccessBlockConfiguration><BlockPublicAcls>true</BlockPublicAcls><IgnorePublicAcls>false"
       "</IgnorePublicAcls><BlockPublicPolicy>true</BlockPublicPolicy><RestrictPublicBuckets>false"
       "</RestrictPublicBuckets></PublicAccessBlockConfiguration>"},
      {"custom domain, optional parts empty", CustomDomainConfigurationToXml(domain),
       "<CustomDomainConfiguration><Name>cert</Name><Certificate>PEM&lt;</Certificate><PrivateKey>KEY</PrivateKey>"
       "</CustomDomainConfiguration>"},
      {"custom domain, all parts", CustomDomainConfigurationToXml(domainFull),
       "<CustomDomainConfiguration><Name>cert</Name><CertificateId>0123456789abcdef</CertificateId><Certificate>C"
       "</Certificate><CertificateChain>CH</CertificateChain><PrivateKey>K</PrivateKey></CustomDomainConfiguration>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(EncryptionDocument, WritesOptionalElementsOnlyWhenSet) {
  BucketEncryptionConfiguration bare{"aws:kms", "", "", "", false, 0};
  BucketEncryptionConfiguration full{"kms", "k&1", "SM4", "p1", true, -1};
  struct Case {
    BucketEncryptionConfiguration c;
    bool isVlt;
    std::string want;
  } cases[] = {
      {bare, false,
       "<ServerSideEncryptionConfiguration><Rule><ApplyServerSideEncryptionByDefault><SSEAlgorithm>aws:kms"
       "</SSEAlgorithm></ApplyServerSideEncryptionByDefault></Rule></ServerSideEncryptionConfiguration>"},
      {full, true,
       "<ServerSideEncryptionConfiguration><Rule><ApplyServerSideEncryptionByDefault><SSEAlgorithm>kms</SSEAlgorithm>"
       "<KMSMasterKeyID>k&amp;1</KMSMasterKeyID><KMSDataEncryption>SM4</KMSDataEncryption><ProjectID>p1</ProjectID>"
       "</ApplyServerSideEncryptionByDefault><BucketKeyEnabled>true</BucketKeyEnabled><BucketKeyRotationPeriod>-1"
       "</BucketKeyRotationPeriod></Rule></ServerSideEncryptionConfiguration>"},
  };
  for (const Case& c : cases) {
    XmlBody b = ConvertEncryptionConfigurationToXml(c.c, false, c.isVlt);
    EXPECT_EQ(b.data, c.want);
    EXPECT_EQ(b.digest, "");
    EXPECT_EQ(ConvertEncryptionConfigurationToXml(c.c, true, c.isVlt).digest, Base64Md5(c.want));
  }
}

TEST(RestoreDocument, PlacesTheTierByDialect) {
  EXPECT_EQ(ConventVltRestoreToXml(3, "Bulk"), "<RestoreRequest><Days>3</Days></RestoreRequest>");
  EXPECT_EQ(ConventVltRestoreToXml(3, "Expedited"),
            "<RestoreRequest><Days>3</Days><RestoreJob><Tier>Expedited</Tier></RestoreJob></RestoreRequest>");
  EXPECT_EQ(ConventVltRestoreToXml(1, ""), "<RestoreRequest><Days>1</Days><RestoreJob><Tier></Tier></RestoreJob></RestoreRequest>");
  EXPECT_EQ(RestoreRequestToXml(2, ""),
            "<RestoreRequest><Days>2</Days><GlacierJobParameters></GlacierJobParameters></RestoreRequest>");
  EXPECT_EQ(RestoreRequestToXml(2, "Standard"),
            "<RestoreRequest><Days>2</Days><GlacierJobParameters><Tier>Standard</Tier></GlacierJobParameters>"
            "</RestoreRequest>");
}

TEST(CompleteMultipartDocument, KeepsTheEntityTagsAsGiven) {
  std::vector<Part> parts{{1, "\"e1\"", TimePoint{}, 5}, {2, "\"e2\"", TimePoint{}, 6}};
  XmlBody b = ConvertCompleteMultipartUploadInputToXml(parts, false);
  EXPECT_EQ(b.data,
            "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>\"e1\"</ETag></Part><Part><PartNumber>2"
            "</PartNumber><ETag>\"e2\"</ETag></Part></CompleteMultipartUpload>");
  EXPECT_EQ(b.digest, "");
}

TEST(DeleteDocument, EscapesKeysAndEncodesThemOnlyInTheDocument) {
  std::vector<ObjectToDelete> objects{{"a b", ""}, {"a&b\r\n", "v1"}};
  struct Case {
    bool quiet;
    std::string encoding, want;
  } cases[] = {
      {false, "",
       "<Delete><Object><Key>a b</Key></Object><Object><Key>a&amp;b&#xD;&#xA;</Key><VersionId>v1</VersionId></Object>"
       "</Delete>"},
      {true, "URL",
       "<Delete><Quiet>true</Quiet><EncodingType>URL</EncodingType><Object><Key>a+b</Key></Object><Object>"
       "<Key>a%26b%0D%0A</Key><VersionId>v1</VersionId></Object></Delete>"},
  };
  for (const Case& c : cases) {
    XmlBody b = convertDeleteObjectsToXML(c.quiet, c.encoding, objects);
    EXPECT_EQ(b.data, c.want) << c.encoding;
    EXPECT_EQ(b.digest, Base64Md5(c.want));
  }
  EXPECT_EQ(objects[0].Key, "a b");
}

TEST(ObjectTagsDocument, RefusesAnEmptyListAndDigestsTheBody) {
  auto none = ConvertObjectTagsToXml({}, true);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().Message(), "no tags provided");
  auto one = ConvertObjectTagsToXml({{"k", "v"}}, true);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->data, "<Tagging><TagSet><Tag><Key>k</Key><Value>v</Value></Tag></TagSet></Tagging>");
  EXPECT_EQ(one->digest, Base64Md5(one->data));
}

TEST(CreateBucketAndStoragePolicyDocuments, FollowTheDialect) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {CreateBucketConfigurationToXml("  \t", true), ""},
      {CreateBucketConfigurationToXml(" region-a ", true),
       "<CreateBucketConfiguration><Location>region-a</Location></CreateBucketConfiguration>"},
      {CreateBucketConfigurationToXml("region-a", false),
       "<CreateBucketConfiguration><LocationConstraint>region-a</LocationConstraint></CreateBucketConfiguration>"},
      {StoragePolicyToXml("GLACIER", true), "<StorageClass>STANDARD</StorageClass>"},
      {StoragePolicyToXml("standard", true), "<StorageClass>STANDARD</StorageClass>"},
      {StoragePolicyToXml("", true), "<StorageClass>STANDARD</StorageClass>"},
      {StoragePolicyToXml("COLD", true), "<StorageClass>COLD</StorageClass>"},
      {StoragePolicyToXml("", false), "<StoragePolicy><DefaultStorageClass>STANDARD</DefaultStorageClass></StoragePolicy>"},
      {StoragePolicyToXml("WARM", false),
       "<StoragePolicy><DefaultStorageClass>STANDARD_IA</DefaultStorageClass></StoragePolicy>"},
      {StoragePolicyToXml("standard", false),
       "<StoragePolicy><DefaultStorageClass>standard</DefaultStorageClass></StoragePolicy>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace orvex::vltclient
