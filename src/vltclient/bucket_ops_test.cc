/*
 * Checks the bucket operations without a network, by giving the client a FakeSender that hands out
 * prepared replies and records the requests it gets. A test builds a Harness, pushes a reply for
 * each request it expects, makes the call, and then looks at the decoded output, the recorded
 * request or both. Replies have to be pushed before the call that uses them. Calls that should be
 * refused locally push none and check that nothing was recorded.
 */
#include <gtest/gtest.h>

#include "vltclient/client.h"
#include "vltclient/error_vlt.h"
#include "vltclient/fake_sender.h"

namespace orvex::vltclient {
namespace {

// Holds a client and the sender behind it, so a test can prepare replies and inspect requests
// while the client uses the same object. The signature also picks the dialect: "VLT" gives the
// native one, "v2" and "v4" the S3 one.
struct Harness {
  // Shared with the client, which keeps its own reference as its HTTP sender.
  std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
  std::unique_ptr<VltClient> client;

  explicit Harness(const char* signature = "v4") {
    auto c = VltClient::NewWithSender("AK", "SK", "https://vlt.example", {WithSignature(signature)}, sender);
    EXPECT_TRUE(c.has_value());
    client = std::move(*c);
    // Has to follow construction, because NewWithSender installs the real sleep; with this one,
    // waiting between attempts costs no time.
    client->setSleepForTests([](std::chrono::milliseconds) {});
  }
  // Valid only after a request has been sent, since back() on an empty list is undefined.
  const HttpRequest& last() const { return sender->sent.back().request; }
};

// The calls are made while the table is being initialized, so all of them have run before the loop
// compares messages. The last check then covers the whole table: not one of them reached the
// sender.
TEST(BucketOperations, RefuseMissingInputsAndNamesBeforeSending) {
  Harness h;
  VltClient& c = *h.client;
  struct Case {
    const char* name;
    Error error;
    const char* want;
  } cases[] = {
      {"create", c.CreateBucket(nullptr).error(), "CreateBucketInput is nil"},
      {"storage policy", c.SetBucketStoragePolicy(nullptr).error(), "SetBucketStoragePolicyInput is nil"},
      {"acl", c.SetBucketAcl(nullptr).error(), "SetBucketAclInput is nil"},
      {"policy", c.SetBucketPolicy(nullptr).error(), "SetBucketPolicy is nil"},
      {"cors", c.SetBucketCors(nullptr).error(), "SetBucketCorsInput is nil"},
      {"website", c.SetBucketWebsiteConfiguration(nullptr).error(), "SetBucketWebsiteConfigurationInput is nil"},
      {"lifecycle", c.SetBucketLifecycleConfiguration(nullptr).error(), "SetBucketLifecycleConfigurationInput is nil"},
      {"encryption", c.SetBucketEncryption(nullptr).error(), "SetBucketEncryptionInput is nil"},
      {"tagging", c.SetBucketTagging(nullptr).error(), "SetBucketTaggingInput is nil"},
      {"public access", c.PutBucketPublicAccessBlock(nullptr).error(), "PutBucketPublicAccessBlockInput is nil"},
      {"custom domain", c.SetBucketCustomDomain(nullptr).error(), "SetBucketCustomDomainInput is nil"},
      {"delete custom domain", c.DeleteBucketCustomDomain(nullptr).error(), "DeleteBucketCustomDomainInput is nil"},
      {"storage info, empty", c.GetBucketStorageInfo("").error(), "vlt: bucketName is empty"},
      {"storage info, blank", c.GetBucketStorageInfo(" ").error(), "Bucket is empty"},
      {"delete, blank", c.DeleteBucket(" \t").error(), "Bucket is empty"},
      {"bad certificate id",
       [&] {
         // The certificate id "short" has 5 characters where 16 are required, and the expected
         // message reports that length.
         SetBucketCustomDomainInput in;
         in.Bucket = "b";
         in.CustomDomainConfiguration = CustomDomainConfiguration{"name", "short", "C", "", "K"};
         return c.SetBucketCustomDomain(&in).error();
       }(),
       "CERTIFICATE ID SIZE length must be 16 characters. (value len: 5)"},
  };
  for (const Case& k : cases) EXPECT_EQ(k.error.Message(), k.want) << k.name;
  EXPECT_TRUE(h.sender->sent.empty());
}

TEST(BucketOperations, ListBucketsGoesToTheServiceRoot) {
  Harness h;
  h.sender->Push({200, {}, "<ListAllMyBucketsResult><Buckets><Bucket><Name>b1</Name></Bucket></Buckets>"
                           "</ListAllMyBucketsResult>"});
  auto out = h.client->ListBuckets(nullptr);
  ASSERT_TRUE(out) << out.error().Message();
  ASSERT_EQ(out->Buckets.size(), 1u);
  EXPECT_EQ(out->Buckets[0].Name, "b1");
  EXPECT_EQ(h.last().method, "GET");
  EXPECT_TRUE(h.last().url.starts_with("https://vlt.example")) << h.last().url;
  // Listing has no sub-resource, so the URL must carry no query at all.
  EXPECT_EQ(h.last().url.find('?'), std::string::npos) << h.last().url;
  // The default input used for nullptr must not add an optional location header.
  EXPECT_FALSE(h.last().headers.contains("x-amz-location"));
}

// Covers each branch of the location decoder: the native root, the bare S3 root and the
// create-bucket form, plus an empty element that must give an empty region and still succeed.
TEST(BucketOperations, LocationIsReadInEachDialectsForm) {
  struct Case {
    const char* signature;
    std::string body;
    const char* want;
  } cases[] = {
      {"VLT", "<Location xmlns=\"http://vlt/doc\">region-a</Location>", "region-a"},
      {"v4", "<?xml version=\"1.0\"?><LocationConstraint xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">eu-west-1"
             "</LocationConstraint>",
       "eu-west-1"},
      {"v2", "<CreateBucketConfiguration><LocationConstraint>r2</LocationConstraint></CreateBucketConfiguration>", "r2"},
      {"v4", "<LocationConstraint/>", ""},
  };
  for (const Case& c : cases) {
    // The dialect is fixed when the client is built, so each case needs its own harness.
    Harness h(c.signature);
    h.sender->Push({200, {{"x-amz-request-id", {"rid"}}}, c.body});
    auto out = h.client->GetBucketLocation("b");
    ASSERT_TRUE(out) << c.body << ": " << out.error().Message();
    EXPECT_EQ(out->Location, c.want) << c.body;
    EXPECT_EQ(out->StatusCode, 200);
    // Status and request id are copied by hand in GetBucketLocation, so they are checked along
    // with the region.
    EXPECT_EQ(out->RequestId, "rid");
    EXPECT_NE(h.last().url.find("location"), std::string::npos) << h.last().url;
  }
}

// The native canned name Everyone must come out as the group AllUsers in Grantee.URI, so callers
// see one spelling. The grant's own Delivered must survive although the policy-level one is
// cleared for native clients.
TEST(BucketOperations, NativeAclGranteeEveryoneBecomesAllUsers) {
  Harness h("VLT");
  h.sender->Push({200, {}, "<AccessControlPolicy><Owner><ID>o</ID></Owner><AccessControlList><Grant><Grantee>"
                           "<Canned>Everyone</Canned></Grantee><Permission>READ</Permission><Delivered>true</Delivered>"
                           "</Grant></AccessControlList></AccessControlPolicy>"});
  auto out = h.client->GetBucketAcl("b");
  ASSERT_TRUE(out) << out.error().Message();
  ASSERT_EQ(out->Grants.size(), 1u);
  EXPECT_EQ(out->Grants[0].Grantee.URI, "AllUsers");
  EXPECT_TRUE(out->Grants[0].Delivered);
}

TEST(BucketOperations, PolicyRepliesAreKeptByteForByteAndErrorsAreServiceErrors) {
  Harness h;
  // The uneven spaces, the line break inside and the one at the end would be lost if the policy
  // were parsed and written out again.
  const std::string policy = "{ \"Version\": \"2012-10-17\",\n  \"Statement\": [] }\n";
  h.sender->Push({200, {{"Content-Type", {"application/json"}}}, policy});
  auto got = h.client->GetBucketPolicy("b");
  ASSERT_TRUE(got) << got.error().Message();
  EXPECT_EQ(got->Policy, policy);

  // This error body is JSON with lower-case keys, and it must still fill Code on the service
  // error.
  h.sender->Push({404, {{"Content-Type", {"application/json"}}}, "{\"code\":\"NoSuchBucketPolicy\",\"message\":\"none\"}"});
  auto missing = h.client->GetBucketPolicy("b");
  ASSERT_FALSE(missing);
  ASSERT_NE(missing.error().Service(), nullptr);
  EXPECT_EQ(missing.error().Service()->Code, "NoSuchBucketPolicy");
  EXPECT_EQ(missing.error().Service()->StatusCode, 404);
}

TEST(BucketOperations, CreateBucketReadsItsReplyHeaders) {
  Harness h;
  // Two locations are in play: "/b" is the reply header that ends up in the output, while "r1"
  // below is the region sent in the request body.
  h.sender->Push({200, {{"Location", {"/b"}}, {"x-amz-server-side-encryption", {"aws:kms"}}}, ""});
  CreateBucketInput in;
  in.Bucket = "b";
  in.BucketLocation.Location = "r1";
  auto out = h.client->CreateBucket(&in);
  ASSERT_TRUE(out) << out.error().Message();
  EXPECT_EQ(out->Location, "/b");
  EXPECT_TRUE(std::holds_alternative<SseKmsHeader>(out->SseHeader));
  EXPECT_EQ(h.last().method, "PUT");
  EXPECT_EQ(h.sender->sent.back().body,
            "<CreateBucketConfiguration><LocationConstraint>r1</LocationConstraint></CreateBucketConfiguration>");
}

// The domain travels in the query string. With no certificate configuration there is nothing to
// serialize, so both the body and the Content-MD5 header that would describe it must be absent.
TEST(BucketOperations, CustomDomainWithoutCertificateSendsNoBody) {
  Harness h;
  h.sender->Push({200, {}, ""});
  SetBucketCustomDomainInput in;
  in.Bucket = "b";
  in.CustomDomain = "www.example.com";
  ASSERT_TRUE(h.client->SetBucketCustomDomain(&in));
  EXPECT_NE(h.last().url.find("customdomain=www.example.com"), std::string::npos) << h.last().url;
  EXPECT_EQ(h.sender->sent.back().body, "");
  EXPECT_FALSE(h.last().headers.contains("Content-MD5"));
}

}  // namespace
}  // namespace orvex::vltclient
