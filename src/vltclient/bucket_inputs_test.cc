/*
 * Checks how the bucket inputs turn into query parameters, headers and bodies, without sending a
 * request. Each case fills an input, calls trans for one dialect or both, and compares the parts
 * of the result. Headers and parameters are mostly compared as whole maps, so an unexpected extra
 * entry fails as well as a missing one. Digest headers are recomputed from the translated body,
 * which ties the header to the bytes actually sent.
 */
#include "vltclient/bucket_inputs.h"

#include <gtest/gtest.h>

#include "vltclient/bucket_config_inputs.h"
#include "vltclient/digest.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {
namespace {

// Returns a placeholder when the body holds no string, so a missing body shows up as a readable
// mismatch instead of an exception.
std::string bodyText(const TransResult& t) {
  if (const auto* s = std::get_if<std::string>(&t.body)) return *s;
  return "<no text body>";
}

// Covers the omissions: a negative max-keys is dropped, and a location request is ignored in the
// native dialect.
TEST(ListBucketsTranslation, SendsOnlyWhatIsSet) {
  struct Case {
    const char* name;
    ListBucketsInput in;
    bool isVlt;
    QueryParams params;
    HeaderMap headers;
  } cases[] = {
      {"empty", {}, false, {}, {}},
      {"max-keys -1", [] { ListBucketsInput i; i.MaxKeys = -1; return i; }(), false, {}, {}},
      {"everything, S3",
       [] {
         ListBucketsInput i;
         // The bucket type keeps its "x-vlt-" prefix in the expected S3 headers, next to the
         // "x-amz-" location.
         i.MaxKeys = 5, i.Marker = "m", i.QueryLocation = true, i.BucketType = "OBJECT";
         return i;
       }(),
       false, {{"max-keys", "5"}, {"marker", "m"}}, {{"x-amz-location", {"true"}}, {"x-vlt-bucket-type", {"OBJECT"}}}},
      {"location asked, native", [] { ListBucketsInput i; i.QueryLocation = true; return i; }(), true, {}, {}},
  };
  for (const Case& c : cases) {
    TransResult t = c.in.trans(c.isVlt);
    EXPECT_EQ(t.params, c.params) << c.name;
    EXPECT_EQ(t.headers, c.headers) << c.name;
    // Listing never has a body, whichever fields are set.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.body)) << c.name;
  }
}

// Fills one input and translates it twice, so the differences between the two results come from
// the dialect alone.
TEST(CreateBucketTranslation, WritesHeadersAndLocationPerDialect) {
  CreateBucketInput in;
  in.Bucket = "b";
  in.ACL = "private";
  in.StorageClass = "WARM";
  in.Epid = "e1";
  in.AvailableZone = "3az";
  in.GrantReadId = "id=1";
  in.GrantReadDeliveredId = "id=2";
  in.IsFSFileInterface = true;
  in.BucketRedundancy = "FUSION";
  in.IsFusionAllowUpgrade = true;
  in.IsRedundancyAllowALT = true;
  // The surrounding spaces must be gone from the XML in both dialects.
  in.BucketLocation.Location = " region-a ";
  SseKmsHeader kms;
  // The expected headers contain no rotation entry, so a period of -1 must not be sent.
  kms.RotationPeriod = -1;
  in.SseHeader = kms;

  TransResult s3 = in.trans(false);
  // Compares the full map: WARM is renamed for S3, the delivered grant and the file interface keep
  // the native prefix, and the rest use the S3 one.
  EXPECT_EQ(s3.headers, (HeaderMap{{"x-amz-acl", {"private"}},
                                   {"x-default-storage-class", {"STANDARD_IA"}},
                                   {"x-amz-epid", {"e1"}},
                                   {"x-amz-az-redundancy", {"3az"}},
                                   {"x-amz-grant-read", {"id=1"}},
                                   {"x-vlt-grant-read-delivered", {"id=2"}},
                                   {"x-vlt-fs-file-interface", {"Enabled"}},
                                   {"x-amz-server-side-encryption", {"aws:kms"}},
                                   {"x-amz-bucket-redundancy", {"FUSION"}},
                                   {"x-amz-fusion-allow-upgrade", {"true"}},
                                   {"x-amz-fusion-allow-alternative", {"true"}}}));
  EXPECT_EQ(bodyText(s3), "<CreateBucketConfiguration><LocationConstraint>region-a</LocationConstraint>"
                          "</CreateBucketConfiguration>");
  EXPECT_TRUE(s3.params.empty());

  TransResult native = in.trans(true);
  EXPECT_EQ(native.headers.at("x-vlt-storage-class"), std::vector<std::string>{"WARM"});
  // The S3 storage class header must not appear beside the native one.
  EXPECT_EQ(native.headers.count("x-default-storage-class"), 0u);
  EXPECT_EQ(bodyText(native), "<CreateBucketConfiguration><Location>region-a</Location></CreateBucketConfiguration>");

  CreateBucketInput bare;
  // A location of spaces counts as none, so the body stays unset.
  bare.BucketLocation.Location = "   ";
  bare.SseHeader = SseCHeader{};  // customer keys are not a bucket default
  TransResult none = bare.trans(false);
  EXPECT_TRUE(none.headers.empty());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(none.body));
}

TEST(BucketInputTranslations, StoragePolicyAclAndMetadata) {
  SetBucketStoragePolicyInput policy;
  // The native document is expected to fall back to STANDARD for this class.
  policy.StorageClass = "GLACIER";
  TransResult nativePolicy = policy.trans(true);
  EXPECT_EQ(nativePolicy.params, (QueryParams{{"storageClass", ""}}));
  EXPECT_EQ(bodyText(nativePolicy), "<StorageClass>STANDARD</StorageClass>");
  // No storage class is set, yet a body naming STANDARD is still written.
  TransResult s3Policy = SetBucketStoragePolicyInput{}.trans(false);
  EXPECT_EQ(s3Policy.params, (QueryParams{{"storagePolicy", ""}}));
  EXPECT_EQ(bodyText(s3Policy), "<StoragePolicy><DefaultStorageClass>STANDARD</DefaultStorageClass></StoragePolicy>");

  SetBucketAclInput canned;
  canned.ACL = "private";
  canned.Owner.ID = "o";  // ignored beside a canned ACL
  TransResult c = canned.trans(true);
  EXPECT_EQ(c.params, (QueryParams{{"acl", ""}}));
  EXPECT_EQ(c.headers, (HeaderMap{{"x-vlt-acl", {"private"}}}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(c.body));
  SetBucketAclInput full;
  // Without a canned ACL the owner goes into the XML, and the grant list is written even though it
  // is empty.
  full.Owner.ID = "o";
  EXPECT_EQ(bodyText(full.trans(false)),
            "<AccessControlPolicy><Owner><ID>o</ID></Owner><AccessControlList></AccessControlList></AccessControlPolicy>");

  GetBucketMetadataInput meta;
  meta.Origin = " https://a ";
  // Only spaces, so the expected map has the trimmed origin and nothing else.
  meta.RequestHeader = "  ";
  EXPECT_EQ(meta.trans(false).headers, (HeaderMap{{"Origin", {"https://a"}}}));
}

// Separates the configurations that carry a digest header from those that must not.
TEST(ConfigurationTranslations, CarryTheirDigestHeaders) {
  SetBucketCorsInput cors;
  cors.CorsRules = {CorsRule{}};
  TransResult md5 = cors.trans(false);
  EXPECT_EQ(md5.params, (QueryParams{{"cors", ""}}));
  EXPECT_EQ(md5.headers, (HeaderMap{{"Content-MD5", {Base64Md5(bodyText(md5))}}}));
  // Reuses the same input; the whole-map comparison proves that the SHA-256 header replaces the
  // MD5 one and is not added to it.
  cors.EnableSha256 = true;
  TransResult sha = cors.trans(false);
  EXPECT_EQ(sha.headers, (HeaderMap{{"Content-SHA256", {Base64Sha256(bodyText(sha))}}}));

  SetBucketTaggingInput tagging;
  TransResult tags = tagging.trans(true);
  // Even an empty tag set is a document with a digest.
  EXPECT_EQ(bodyText(tags), "<Tagging><TagSet></TagSet></Tagging>");
  EXPECT_EQ(tags.headers.count("Content-MD5"), 1u);

  SetBucketLifecycleConfigurationInput life;
  life.EnableSha256 = true;
  TransResult l = life.trans(false);
  // The lifecycle digest comes from the converter, so recomputing it here confirms that it covers
  // the text finally sent.
  EXPECT_EQ(l.headers, (HeaderMap{{"Content-SHA256", {Base64Sha256(bodyText(l))}}}));

  PutBucketPublicAccessBlockInput block;
  block.BlockPublicAcls = true;
  TransResult b = block.trans(false);
  EXPECT_TRUE(b.headers.empty());
  EXPECT_EQ(b.params, (QueryParams{{"publicAccessBlock", ""}}));

  SetBucketWebsiteConfigurationInput web;
  EXPECT_TRUE(web.trans(false).headers.empty());

  SetBucketEncryptionInput enc;
  enc.SSEAlgorithm = "kms";
  EXPECT_EQ(enc.trans(true).params, (QueryParams{{"encryption", ""}}));

  // The JSON rules and their content type must not vary with the dialect.
  for (bool isVlt : {false, true}) {
    SetBucketMirrorBackToSourceInput mirror;
    mirror.Rules = "{\"rules\":[]}";
    TransResult m = mirror.trans(isVlt);
    EXPECT_EQ(m.headers, (HeaderMap{{"content-type", {"application/json"}}}));
    EXPECT_EQ(bodyText(m), mirror.Rules);
  }

  SetBucketPolicyInput policy;
  // The outer spaces check that the policy is passed on untouched, without trimming.
  policy.Policy = " {\"Statement\":[]} ";
  EXPECT_EQ(bodyText(policy.trans(false)), policy.Policy);
}

// Tests each limit on both sides. The ID must be exactly 16 long, names run from 3 to 63, and the
// document may reach 40960 bytes.
TEST(CustomDomainTranslation, ChecksTheCertificateBeforeSending) {
  // Builds an input that differs only in ID, name and certificate length. An empty ID skips the ID
  // check, which lets the name and size cases be tested alone.
  auto input = [](std::string id, std::string name, size_t certificate = 1) {
    SetBucketCustomDomainInput in;
    in.CustomDomain = " www.example.com ";
    in.CustomDomainConfiguration = CustomDomainConfiguration{name, id, std::string(certificate, 'C'), "", "K"};
    return in;
  };
  // The document without the certificate text is this long; pad it to the limit.
  const size_t frame = CustomDomainConfigurationToXml({"abc", "", "", "", "K"}).size();
  struct Case {
    const char* name;
    SetBucketCustomDomainInput in;
    std::string error;  // "" for success
  } cases[] = {
      {"id of 15", input(std::string(15, 'i'), "abc"), "CERTIFICATE ID SIZE length must be 16 characters. (value len: 15)"},
      {"id of 17", input(std::string(17, 'i'), "abc"), "CERTIFICATE ID SIZE length must be 16 characters. (value len: 17)"},
      {"id of 16", input(std::string(16, 'i'), "abc"), ""},
      {"name of 2", input("", "ab"), "Name Length length must be between 3 and 63 characters. (value len: 2)"},
      {"name of 63", input("", std::string(63, 'n')), ""},
      {"name of 64", input("", std::string(64, 'n')), "Name Length length must be between 3 and 63 characters. (value len: 64)"},
      {"document of 40960", input("", "abc", 40960 - frame), ""},
      {"document of 40961", input("", "abc", 40961 - frame),
       "XML SIZE length must be between 0 and 40960 characters. (value len: 40961)"},
  };
  for (const Case& c : cases) {
    TransResult t = c.in.trans(false);
    // The parameter is set before the checks, so it is expected in failing cases too, with its
    // spaces kept.
    EXPECT_EQ(t.params, (QueryParams{{"customdomain", " www.example.com "}})) << c.name;
    if (c.error.empty()) {
      // The message is evaluated only if the expectation fails, so an empty error is not
      // dereferenced.
      EXPECT_FALSE(t.error) << c.name << ": " << t.error->Message();
      EXPECT_EQ(t.headers.at("Content-MD5"), std::vector<std::string>{Base64Md5(bodyText(t))}) << c.name;
    } else {
      // ASSERT ends the test here, because the next line dereferences the error.
      ASSERT_TRUE(t.error) << c.name;
      EXPECT_EQ(t.error->Message(), c.error) << c.name;
    }
  }
  // With no configuration there is nothing to check or digest; the domain goes out by itself.
  SetBucketCustomDomainInput plain;
  plain.CustomDomain = "d";
  TransResult t = plain.trans(false);
  EXPECT_TRUE(t.headers.empty());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(t.body));
}

}  // namespace
}  // namespace orvex::vltclient
