/*
 * Feeds literal XML bodies, some with response headers, through decodeXmlReply into the output
 * models and checks the decoded fields. The listing tests cover entities, white space, time zones
 * and the derived next marker, and the failure tests cover malformed values, wrong roots and
 * oversized bodies. Failing replies must still deliver the request id from the headers. Each test
 * builds its own outputs, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include "vltclient/model_bucket.h"
#include "vltclient/model_object.h"
#include "vltclient/reply_test_support.h"

namespace orvex::vltclient {
namespace {

using testing::decodeXmlReply;

// The page packs several edge cases together: a trailing space in Prefix, spaces around a number,
// an escaped ampersand, a fractional second, a zone offset, a second entry without owner or
// storage class, and a request id inside the body. It is truncated but has no NextMarker, so one
// must be derived.
const char* kListPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ListBucketResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/">
  <Name>b1</Name><Prefix>a </Prefix><Marker></Marker><MaxKeys> 2 </MaxKeys><IsTruncated>true</IsTruncated>
  <Contents><Key>a b&amp;c</Key><LastModified>2024-05-06T07:08:09.123Z</LastModified><ETag>"e1"</ETag>
    <Size>12</Size><StorageClass>STANDARD</StorageClass><Owner><ID>o1</ID><DisplayName>own</DisplayName></Owner>
  </Contents>
  <Contents><Key>a/d</Key><LastModified>2024-05-06T09:08:09+02:00</LastModified><ETag>"e2"</ETag><Size>0</Size></Contents>
  <CommonPrefixes><Prefix>a/x/</Prefix></CommonPrefixes>
  <RequestId>body-id</RequestId>
</ListBucketResult>)";

TEST(ListObjectsDocument, ReadsEntriesTimesAndTheNextMarker) {
  ListObjectsOutput out;
  ASSERT_TRUE(decodeXmlReply(kListPage, out, {{"x-amz-request-id", {"header-id"}}}));
  EXPECT_EQ(out.Name, "b1");
  // Text keeps its trailing space, while the number in " 2 " is read in spite of the spaces around
  // it.
  EXPECT_EQ(out.Prefix, "a ");
  EXPECT_EQ(out.MaxKeys, 2);
  EXPECT_TRUE(out.IsTruncated);
  ASSERT_EQ(out.Contents.size(), 2u);
  EXPECT_EQ(out.Contents[0].Key, "a b&c");
  // The quotes belong to the ETag value and are not stripped.
  EXPECT_EQ(out.Contents[0].ETag, "\"e1\"");
  EXPECT_EQ(out.Contents[0].Size, 12);
  EXPECT_EQ(out.Contents[0].Owner.DisplayName, "own");
  using namespace std::chrono;
  EXPECT_EQ(out.Contents[0].LastModified, sys_days(2024y / 5 / 6) + 7h + 8min + 9s + 123ms);
  // 09:08:09 at offset +02:00 is 07:08:09 UTC, so both entries differ only by the 123 ms of the
  // first.
  EXPECT_EQ(out.Contents[1].LastModified, sys_days(2024y / 5 / 6) + 7h + 8min + 9s);
  EXPECT_EQ(out.CommonPrefixes, std::vector<std::string>{"a/x/"});
  // Truncated without NextMarker: the greatest of the last key and the last prefix.
  EXPECT_EQ(out.NextMarker, "a/x/");
  // The body carries "body-id", but the id from the response header takes precedence.
  EXPECT_EQ(out.RequestId, "header-id");
  EXPECT_EQ(out.StatusCode, 200);
}

// Covers the three other outcomes of the marker logic in ListObjectsOutput::decodeXml: a marker
// that was given, a complete page, and a truncated page with keys only.
TEST(ListObjectsDocument, KeepsAServersNextMarkerAndLeavesCompletePagesAlone) {
  ListObjectsOutput given;
  ASSERT_TRUE(decodeXmlReply("<ListBucketResult><IsTruncated>true</IsTruncated><NextMarker>n</NextMarker>"
                             "<Contents><Key>z</Key></Contents></ListBucketResult>",
                             given));
  // The last key "z" is greater than "n", so this would fail if the derived marker replaced the
  // server's.
  EXPECT_EQ(given.NextMarker, "n");
  ListObjectsOutput last;
  ASSERT_TRUE(decodeXmlReply("<ListBucketResult><IsTruncated>false</IsTruncated><Contents><Key>z</Key></Contents>"
                             "</ListBucketResult>",
                             last));
  // The page has a key, yet a marker must not be made up when IsTruncated is false.
  EXPECT_EQ(last.NextMarker, "");
  ListObjectsOutput keysOnly;
  ASSERT_TRUE(decodeXmlReply("<ListBucketResult><IsTruncated>true</IsTruncated><Contents><Key>k1</Key></Contents>"
                             "<Contents><Key>k2</Key></Contents></ListBucketResult>",
                             keysOnly));
  // With no common prefixes the last key, not the first, becomes the marker.
  EXPECT_EQ(keysOnly.NextMarker, "k2");
}

// Every body here must make the decode of a ListObjectsOutput fail, whether the root, a single
// value or the syntax is wrong. A new malformed form can be added as one more row.
TEST(ReplyDocuments, FailOnMalformedValuesAndWrongRoots) {
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"wrong root", "<ListVersionsResult></ListVersionsResult>"},
      {"bad time", "<ListBucketResult><Contents><LastModified>yesterday</LastModified></Contents></ListBucketResult>"},
      {"empty time", "<ListBucketResult><Contents><LastModified></LastModified></Contents></ListBucketResult>"},
      {"bad number", "<ListBucketResult><MaxKeys>ten</MaxKeys></ListBucketResult>"},
      {"bad boolean", "<ListBucketResult><IsTruncated>yes</IsTruncated></ListBucketResult>"},
      {"not XML", "<html><body>oops"},
      {"JSON", "{\"a\":1}"},
  };
  // A fresh output for each row keeps a request id from an earlier row from satisfying the check,
  // and the row's name identifies a failure.
  for (const Case& c : cases) {
    ListObjectsOutput out;
    auto r = decodeXmlReply(c.body, out, {{"x-vlt-request-id", {"rid"}}});
    EXPECT_FALSE(r) << c.name;
    EXPECT_EQ(out.RequestId, "rid") << c.name;  // the head is filled all the same
  }
  // An empty number element is accepted and reads as 0, in contrast to the empty time above, which
  // is an error.
  ListObjectsOutput empty;
  ASSERT_TRUE(decodeXmlReply("<ListBucketResult><MaxKeys></MaxKeys></ListBucketResult>", empty));
  EXPECT_EQ(empty.MaxKeys, 0);
}

// Ten thousand nested elements would exhaust the stack of a reader that used a large frame per
// level. MaxKeys stands after the nested block, so the check also shows that reading goes on
// correctly at the outer level.
TEST(ReplyDocuments, SurviveDeepNesting) {
  std::string deep = "<ListBucketResult>";
  for (int i = 0; i < 10000; ++i) deep += "<a>";
  for (int i = 0; i < 10000; ++i) deep += "</a>";
  deep += "<MaxKeys>3</MaxKeys></ListBucketResult>";
  ListObjectsOutput out;
  ASSERT_TRUE(decodeXmlReply(deep, out));
  EXPECT_EQ(out.MaxKeys, 3);
}

// 17 << 20 is 17825792 spaces, which exceeds the limit of 16777216 bytes (16 << 20) even before
// the tags are counted. The body is otherwise well formed, so size is the only ground for refusal.
TEST(ReplyDocuments, RefuseABodyBeyondTheDocumentLimit) {
  std::string huge = "<ListBucketResult>" + std::string(17u << 20, ' ') + "</ListBucketResult>";
  ListObjectsOutput out;
  auto r = decodeXmlReply(huge, out, {{"x-amz-request-id", {"rid"}}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "reply body larger than 16777216 bytes");
  // The id remains available for reporting although the body was refused.
  EXPECT_EQ(out.RequestId, "rid");
}

// Checks that the two element kinds land in their own lists and that both next markers are taken
// from the document.
TEST(ListVersionsDocument, ReadsVersionsAndDeleteMarkers) {
  ListVersionsOutput out;
  ASSERT_TRUE(decodeXmlReply(R"(<ListVersionsResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/">
    <Name>b</Name><KeyMarker>k0</KeyMarker><VersionIdMarker>v0</VersionIdMarker><NextKeyMarker>k2</NextKeyMarker>
    <NextVersionIdMarker>v2</NextVersionIdMarker><MaxKeys>2</MaxKeys><IsTruncated>true</IsTruncated>
    <Version><Key>k1</Key><VersionId>v1</VersionId><IsLatest>true</IsLatest>
      <LastModified>2024-01-01T00:00:00Z</LastModified><ETag>"e"</ETag><Size>5</Size><StorageClass>GLACIER</StorageClass></Version>
    <DeleteMarker><Key>k2</Key><VersionId>v2</VersionId><IsLatest>false</IsLatest>
      <LastModified>2024-01-02T00:00:00Z</LastModified><Owner><ID>o</ID></Owner></DeleteMarker>
  </ListVersionsResult>)",
                             out));
  ASSERT_EQ(out.Versions.size(), 1u);
  EXPECT_EQ(out.Versions[0].VersionId, "v1");
  EXPECT_TRUE(out.Versions[0].IsLatest);
  EXPECT_EQ(out.Versions[0].Size, 5);
  EXPECT_EQ(out.Versions[0].StorageClass, "GLACIER");  // documents keep the dialect's words
  ASSERT_EQ(out.DeleteMarkers.size(), 1u);
  // The marker's Owner has no DisplayName, which must not fail the decode.
  EXPECT_EQ(out.DeleteMarkers[0].Owner.ID, "o");
  EXPECT_EQ(out.NextKeyMarker, "k2");
  EXPECT_EQ(out.NextVersionIdMarker, "v2");
}

// Runs four multipart replies in turn: the list of uploads, then the results of initiating,
// completing and copying a part.
TEST(MultipartDocuments, ReadUploadsAndResults) {
  ListMultipartUploadsOutput list;
  ASSERT_TRUE(decodeXmlReply(R"(<ListMultipartUploadsResult><Bucket>b</Bucket><MaxUploads>10</MaxUploads>
    <Upload><Key>k</Key><UploadId>u1</UploadId><Initiator><ID>i</ID></Initiator><Owner><ID>o</ID></Owner>
    <StorageClass>STANDARD</StorageClass><Initiated>2024-01-01T00:00:00.000Z</Initiated></Upload>
    <CommonPrefixes><Prefix>p/</Prefix></CommonPrefixes></ListMultipartUploadsResult>)",
                             list));
  ASSERT_EQ(list.Uploads.size(), 1u);
  EXPECT_EQ(list.Uploads[0].UploadId, "u1");
  // Fields are found by element name, so it does not matter that Initiator comes before Owner
  // here, the reverse of the order in which the Upload record is built.
  EXPECT_EQ(list.Uploads[0].Initiator.ID, "i");
  EXPECT_EQ(list.MaxUploads, 10);
  EXPECT_EQ(list.CommonPrefixes, std::vector<std::string>{"p/"});

  InitiateMultipartUploadOutput init;
  ASSERT_TRUE(decodeXmlReply("<InitiateMultipartUploadResult><Bucket>b</Bucket><Key>k</Key><UploadId>u</UploadId>"
                             "</InitiateMultipartUploadResult>",
                             init));
  EXPECT_EQ(init.UploadId, "u");
  CompleteMultipartUploadOutput done;
  // This uses the regular root name, which takes the path through expectRoot.
  ASSERT_TRUE(decodeXmlReply("<CompleteMultipartUploadResult><Location>http://h/b/k</Location><Bucket>b</Bucket>"
                             "<Key>k</Key><ETag>\"e-2\"</ETag></CompleteMultipartUploadResult>",
                             done));
  EXPECT_EQ(done.ETag, "\"e-2\"");
  CopyPartOutput part;
  ASSERT_TRUE(decodeXmlReply("<CopyPartResult><LastModified>2024-01-01T00:00:00Z</LastModified><ETag>\"p\"</ETag>"
                             "</CopyPartResult>",
                             part));
  EXPECT_EQ(part.ETag, "\"p\"");
}

// A partly failed deletion still decodes successfully: "a" is reported as deleted, "b" as an error
// with its code.
TEST(DeleteResultDocument, ReadsDeletedAndFailedKeys) {
  DeleteObjectsOutput out;
  ASSERT_TRUE(decodeXmlReply(R"(<DeleteResult><Deleted><Key>a</Key><DeleteMarker>true</DeleteMarker>
    <DeleteMarkerVersionId>dm</DeleteMarkerVersionId></Deleted>
    <Error><Key>b</Key><Code>AccessDenied</Code><Message>no</Message></Error></DeleteResult>)",
                             out));
  ASSERT_EQ(out.Deleteds.size(), 1u);
  // This flag is the boolean DeleteMarker child inside Deleted, unlike the version listing, where
  // an element of that name is a whole record.
  EXPECT_TRUE(out.Deleteds[0].DeleteMarker);
  EXPECT_EQ(out.Deleteds[0].DeleteMarkerVersionId, "dm");
  ASSERT_EQ(out.Errors.size(), 1u);
  EXPECT_EQ(out.Errors[0].Code, "AccessDenied");
}

}  // namespace
}  // namespace orvex::vltclient
