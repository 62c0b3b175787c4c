// Bucket operations against a real S3-compatible server on loopback, checked
// with boto3: what the client sent is what the server stored.
#include <gtest/gtest.h>

#include "vltclient/client.h"
#include "vltclient/error_vlt.h"
#include "vltclient/moto_server_test_support.h"

namespace orvex::vltclient {
namespace {

using testing::MotoServer;

// Each test runs once per signature version, given by GetParam(), and starts with a client and a
// freshly created bucket. The server is shared by the tests, so they keep apart only through their
// bucket names.
class BucketOpsOnServer : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    MotoServer& server = MotoServer::shared();
    ASSERT_TRUE(server.ok()) << server.error();
    // With retries off, a request that fails is reported from its first attempt instead of being
    // repeated.
    auto c = VltClient::New("AK", "SK", server.endpoint(), {WithSignature(GetParam()), WithRegion("us-east-1"), WithMaxRetryCount(0)});
    ASSERT_TRUE(c) << c.error().Message();
    client = std::move(*c);
    // The name of a parameterized test ends in a slash and an index. With "v2",
    // CreateHeadListAndDelete/0 gives "b-v2-CreateHeadListAndDelete/0", which the loop below turns
    // into "b-v2-createheadlistanddelete-0".
    bucket = std::string("b-") + GetParam() + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // S3 bucket names allow neither capitals, slashes nor underscores, and test names can hold all
    // of these.
    for (char& ch : bucket) ch = ch == '/' || ch == '_' ? '-' : static_cast<char>(std::tolower(ch));
    CreateBucketInput in;
    in.Bucket = bucket;
    auto made = client->CreateBucket(&in);
    ASSERT_TRUE(made) << made.error().Message();
  }
  // Runs Python with b bound to the bucket's name and returns what it prints, so expected strings
  // keep the newline that print adds. The name goes between quotes unescaped, which works because
  // it holds only letters, digits and hyphens.
  std::string oracle(const std::string& code) { return MotoServer::shared().boto3("b = '" + bucket + "'\n" + code); }

  std::unique_ptr<VltClient> client;
  std::string bucket;
};

TEST_P(BucketOpsOnServer, CreateHeadListAndDelete) {
  EXPECT_TRUE(client->HeadBucket(bucket));
  auto list = client->ListBuckets(nullptr);
  ASSERT_TRUE(list) << list.error().Message();
  bool found = false;
  // Searches the whole list, because buckets of other tests may be on the shared server too.
  for (const Bucket& b : list->Buckets) found = found || b.Name == bucket;
  EXPECT_TRUE(found);
  EXPECT_NE(list->Buckets.front().CreationDate, TimePoint{});

  // A HEAD reply carries no body to hold an error code, so only the status is checked.
  auto missing = client->HeadBucket(bucket + "-none");
  ASSERT_FALSE(missing);
  // Service() is a pointer and is dereferenced next, hence ASSERT and not EXPECT.
  ASSERT_NE(missing.error().Service(), nullptr);
  EXPECT_EQ(missing.error().Service()->StatusCode, 404);

  ASSERT_TRUE(client->DeleteBucket(bucket));
  // Asks boto3 and not the client, so the deletion is confirmed by a second, independent reader.
  EXPECT_EQ(oracle("print(b in [x['Name'] for x in s3.list_buckets()['Buckets']])"), "False\n");
}

// The bucket's region differs from the client's own us-east-1. boto3 first confirms that the
// region was sent, then the client has to read the same value back, so an error in writing and one
// in reading show up separately.
TEST_P(BucketOpsOnServer, LocationOfABucketMadeElsewhere) {
  CreateBucketInput in;
  in.Bucket = bucket + "-eu";
  in.BucketLocation.Location = "eu-west-1";
  ASSERT_TRUE(client->CreateBucket(&in));
  EXPECT_EQ(oracle("print(s3.get_bucket_location(Bucket=b + '-eu')['LocationConstraint'])"), "eu-west-1\n");
  auto loc = client->GetBucketLocation(bucket + "-eu");
  ASSERT_TRUE(loc) << loc.error().Message();
  EXPECT_EQ(loc->Location, "eu-west-1");
}

TEST_P(BucketOpsOnServer, AclCannedAndAsDocument) {
  // The canned form names one ACL, and the server expands it into grants. It is therefore
  // recognized on reading by a READ grant whose group URI ends in "/AllUsers".
  SetBucketAclInput canned;
  canned.Bucket = bucket;
  canned.ACL = "public-read";
  ASSERT_TRUE(client->SetBucketAcl(&canned));
  auto acl = client->GetBucketAcl(bucket);
  ASSERT_TRUE(acl) << acl.error().Message();
  bool publicRead = false;
  for (const Grant& g : acl->Grants) {
    publicRead = publicRead || (g.Grantee.URI.ends_with("/AllUsers") && g.Permission == "READ");
  }
  EXPECT_TRUE(publicRead);

  SetBucketAclInput doc;
  doc.Bucket = bucket;
  // The document form carries an owner, so the one just read from the server is reused, both here
  // and as the grantee with full control.
  doc.Owner = acl->Owner;
  Grant owner;
  owner.Grantee.ID = acl->Owner.ID;
  owner.Permission = "FULL_CONTROL";
  Grant logs;
  // The short group name is given here, and boto3 must see it as the full S3 group URI, which
  // shows that the client expands it when writing.
  logs.Grantee.URI = "LogDelivery";
  logs.Permission = "WRITE";
  doc.Grants = {owner, logs};
  ASSERT_TRUE(client->SetBucketAcl(&doc));
  // The two spaces after CanonicalUser come from printing an empty URI between two separators. No
  // AllUsers line is expected, because the second ACL replaces the first instead of adding to it.
  EXPECT_EQ(oracle("for g in s3.get_bucket_acl(Bucket=b)['Grants']:\n"
                   "  print(g['Grantee']['Type'], g['Grantee'].get('URI', ''), g['Permission'])"),
            "CanonicalUser  FULL_CONTROL\nGroup http://acs.amazonaws.com/groups/s3/LogDelivery WRITE\n");
}

TEST_P(BucketOpsOnServer, PolicyRoundTrip) {
  const std::string policy =
      "{\"Version\":\"2012-10-17\",\"Statement\":[{\"Effect\":\"Allow\",\"Principal\":\"*\",\"Action\":\"s3:GetObject\","
      "\"Resource\":\"arn:aws:s3:::" + bucket + "/*\"}]}";
  SetBucketPolicyInput in;
  in.Bucket = bucket;
  in.Policy = policy;
  auto set = client->SetBucketPolicy(&in);
  ASSERT_TRUE(set) << set.error().Message();
  // S3 returns the policy as a string of JSON, so it is parsed a second time before the action is
  // picked out.
  EXPECT_EQ(oracle("print(json.loads(s3.get_bucket_policy(Bucket=b)['Policy'])['Statement'][0]['Action'])"),
            "s3:GetObject\n");
  auto got = client->GetBucketPolicy(bucket);
  ASSERT_TRUE(got) << got.error().Message();
  // Looks for a fragment only, so the check does not depend on the server keeping the text's exact
  // layout.
  EXPECT_NE(got->Policy.find("s3:GetObject"), std::string::npos);
  ASSERT_TRUE(client->DeleteBucketPolicy(bucket));
  // Once the policy is deleted, reading it is a service error with its own code, not a success
  // with an empty Policy.
  auto gone = client->GetBucketPolicy(bucket);
  ASSERT_FALSE(gone);
  ASSERT_NE(gone.error().Service(), nullptr);
  EXPECT_EQ(gone.error().Service()->Code, "NoSuchBucketPolicy");
}

TEST_P(BucketOpsOnServer, CorsAndTaggingRoundTrip) {
  SetBucketCorsInput cors;
  cors.Bucket = bucket;
  // The values are positional, so the order of CorsRule's fields matters: ID, origins, methods,
  // allowed headers, max age in seconds, exposed headers. The boto3 line below checks all but the
  // allowed headers, and the client's own read covers those.
  cors.CorsRules = {CorsRule{"r1", {"https://a.example"}, {"GET", "PUT"}, {"x-h"}, 30, {"ETag"}}};
  ASSERT_TRUE(client->SetBucketCors(&cors));
  EXPECT_EQ(oracle("r = s3.get_bucket_cors(Bucket=b)['CORSRules'][0]\n"
                   "print(r['ID'], r['AllowedOrigins'], r['AllowedMethods'], r['MaxAgeSeconds'], r['ExposeHeaders'])"),
            "r1 ['https://a.example'] ['GET', 'PUT'] 30 ['ETag']\n");
  auto gotCors = client->GetBucketCors(bucket);
  ASSERT_TRUE(gotCors) << gotCors.error().Message();
  ASSERT_EQ(gotCors->CorsRules.size(), 1u);
  EXPECT_EQ(gotCors->CorsRules[0].AllowedHeader, std::vector<std::string>{"x-h"});
  ASSERT_TRUE(client->DeleteBucketCors(bucket));

  SetBucketTaggingInput tags;
  tags.Bucket = bucket;
  // The ampersand and angle brackets are XML markup characters, so the value survives only if the
  // writer escapes them.
  tags.Tags = {{"team", "a&b <c>"}, {"env", "dev"}};
  ASSERT_TRUE(client->SetBucketTagging(&tags));
  // Sorted so the result does not hang on the order the server keeps: "env" comes before "team"
  // although it was set second.
  EXPECT_EQ(oracle("print(sorted((t['Key'], t['Value']) for t in s3.get_bucket_tagging(Bucket=b)['TagSet']))"),
            "[('env', 'dev'), ('team', 'a&b <c>')]\n");
  auto gotTags = client->GetBucketTagging(bucket);
  ASSERT_TRUE(gotTags) << gotTags.error().Message();
  EXPECT_EQ(gotTags->Tags.size(), 2u);
  ASSERT_TRUE(client->DeleteBucketTagging(bucket));
  // Reading the tags of a bucket that has none fails; it does not give an empty list.
  EXPECT_FALSE(client->GetBucketTagging(bucket));
}

TEST_P(BucketOpsOnServer, WebsiteRoundTrip) {
  SetBucketWebsiteConfigurationInput web;
  web.Bucket = bucket;
  web.IndexDocument.Suffix = "index.html";
  web.ErrorDocument.Key = "error.html";
  RoutingRule rule;
  // An XML parser turns a literal carriage return into a line feed, so this one survives only when
  // written as a character reference. The repr() in the check makes it visible as \r.
  rule.Condition.KeyPrefixEquals = "docs\r/";
  rule.Redirect.ReplaceKeyPrefixWith = "documents/";
  web.RoutingRules = {rule};
  ASSERT_TRUE(client->SetBucketWebsiteConfiguration(&web));
  // The CR of the prefix arrives as a CR, not folded into a line feed.
  EXPECT_EQ(oracle("w = s3.get_bucket_website(Bucket=b)\n"
                   "print(w['IndexDocument']['Suffix'], repr(w['RoutingRules'][0]['Condition']['KeyPrefixEquals']))"),
            "index.html 'docs\\r/'\n");
  auto got = client->GetBucketWebsiteConfiguration(bucket);
  ASSERT_TRUE(got) << got.error().Message();
  EXPECT_EQ(got->ErrorDocument.Key, "error.html");
  ASSERT_EQ(got->RoutingRules.size(), 1u);
  EXPECT_EQ(got->RoutingRules[0].Redirect.ReplaceKeyPrefixWith, "documents/");
  ASSERT_TRUE(client->DeleteBucketWebsiteConfiguration(bucket));
}

TEST_P(BucketOpsOnServer, LifecycleGetThenPutKeepsEachRulesScope) {
  // Rules made elsewhere in the three filter forms.
  ASSERT_EQ(oracle("s3.put_bucket_lifecycle_configuration(Bucket=b, LifecycleConfiguration={'Rules': [\n"
                   " {'ID': 'p', 'Filter': {'Prefix': 'logs/'}, 'Status': 'Enabled', 'Expiration': {'Days': 1}},\n"
                   " {'ID': 't', 'Filter': {'Tag': {'Key': 'k', 'Value': 'v'}}, 'Status': 'Enabled',\n"
                   "  'Expiration': {'Days': 2}},\n"
                   " {'ID': 'a', 'Filter': {'And': {'Prefix': 'a/', 'Tags': [{'Key': 'k', 'Value': 'v'}]}},\n"
                   "  'Status': 'Enabled', 'Transitions': [{'Days': 30, 'StorageClass': 'STANDARD_IA'}]}]})\n"
                   "print('ok')"),
            "ok\n");
  // Reads the rules through the client and sends them back, so a filter lost or reshaped in either
  // direction shows in the final comparison. Rule p is scoped by prefix, t by one tag and a by
  // both under And.
  auto got = client->GetBucketLifecycleConfiguration(bucket);
  ASSERT_TRUE(got) << got.error().Message();
  ASSERT_EQ(got->LifecycleRules.size(), 3u);
  SetBucketLifecycleConfigurationInput back;
  back.Bucket = bucket;
  back.LifecycleRules = got->LifecycleRules;
  // Works by reference on the copies in back. Only rule a has a transition: its STANDARD_IA
  // becomes WARM here, and boto3 must see STANDARD_IA again once the writer has translated it.
  for (LifecycleRule& r : back.LifecycleRules) {
    // Documents keep the S3 words; the writer speaks native ones.
    for (Transition& t : r.Transitions) t.StorageClass = t.StorageClass == "STANDARD_IA" ? "WARM" : t.StorageClass;
  }
  ASSERT_TRUE(client->SetBucketLifecycleConfiguration(&back));
  // The None in each line is the rule-level Prefix: the scope has to stay inside Filter and not
  // move to that older place.
  EXPECT_EQ(oracle("for r in s3.get_bucket_lifecycle_configuration(Bucket=b)['Rules']:\n"
                   "  print(r['ID'], json.dumps(r.get('Filter'), sort_keys=True), r.get('Prefix'),"
                   " [t['StorageClass'] for t in r.get('Transitions', [])])"),
            "p {\"Prefix\": \"logs/\"} None []\n"
            "t {\"Tag\": {\"Key\": \"k\", \"Value\": \"v\"}} None []\n"
            "a {\"And\": {\"Prefix\": \"a/\", \"Tags\": [{\"Key\": \"k\", \"Value\": \"v\"}]}} None ['STANDARD_IA']\n");
  ASSERT_TRUE(client->DeleteBucketLifecycleConfiguration(bucket));
}

// Versioning is left to the document tests: this server names its reply's root
// GetBucketVersioningResponse, not VersioningConfiguration.
TEST_P(BucketOpsOnServer, EncryptionRoundTrip) {
  SetBucketEncryptionInput enc;
  enc.Bucket = bucket;
  enc.SSEAlgorithm = "aws:kms";
  enc.KMSMasterKeyID = "key-1";
  ASSERT_TRUE(client->SetBucketEncryption(&enc));
  // Prints the whole default-encryption entry, so an extra or missing field fails the test as well
  // as a wrong value.
  EXPECT_EQ(oracle("d = s3.get_bucket_encryption(Bucket=b)['ServerSideEncryptionConfiguration']['Rules'][0]\n"
                   "print(d['ApplyServerSideEncryptionByDefault'])"),
            "{'SSEAlgorithm': 'aws:kms', 'KMSMasterKeyID': 'key-1'}\n");
  auto got = client->GetBucketEncryption(bucket);
  ASSERT_TRUE(got) << got.error().Message();
  EXPECT_EQ(got->KMSMasterKeyID, "key-1");
  ASSERT_TRUE(client->DeleteBucketEncryption(bucket));
}

TEST_P(BucketOpsOnServer, PublicAccessBlockRoundTrip) {
  // Sets two of the four flags. The two left alone must come back as False, and indexing with
  // c[...] would raise an error if one were absent.
  PutBucketPublicAccessBlockInput in;
  in.Bucket = bucket;
  in.BlockPublicAcls = true;
  in.RestrictPublicBuckets = true;
  ASSERT_TRUE(client->PutBucketPublicAccessBlock(&in));
  EXPECT_EQ(oracle("c = s3.get_public_access_block(Bucket=b)['PublicAccessBlockConfiguration']\n"
                   "print(c['BlockPublicAcls'], c['IgnorePublicAcls'], c['BlockPublicPolicy'], c['RestrictPublicBuckets'])"),
            "True False False True\n");
  auto got = client->GetBucketPublicAccessBlock(bucket);
  ASSERT_TRUE(got) << got.error().Message();
  EXPECT_TRUE(got->BlockPublicAcls);
  EXPECT_FALSE(got->IgnorePublicAcls);
  ASSERT_TRUE(client->DeleteBucketPublicAccessBlock(bucket));
}

// GetParam() yields these strings, which SetUp passes to WithSignature and also puts in the bucket
// name, so both runs can use the same server.
INSTANTIATE_TEST_SUITE_P(Signatures, BucketOpsOnServer, ::testing::Values("v2", "v4"));

}  // namespace
}  // namespace orvex::vltclient
