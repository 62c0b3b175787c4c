/*
 * Runs each of the four decoders on small hand-made outputs and compares the fields afterwards,
 * then checks that broken escapes are reported. Fields left empty decode to empty and do not
 * disturb the result.
 */
#include "vltclient/listing_decode.h"

#include <gtest/gtest.h>

namespace orvex::vltclient {
namespace {

TEST(ListingDecode, DecodesEveryNamedText) {
  ListObjectsOutput list;
  list.Prefix = "a%2F";
  list.Delimiter = "%2F";
  // Covers both rules at once: "%2F" becomes a slash and "+" a space.
  list.NextMarker = "a%2Fb+c";
  list.CommonPrefixes = {"a%2Fx%2F"};
  list.Contents = {Content{}};
  list.Contents[0].Key = "a%2Fb+c%25";
  ASSERT_TRUE(decodeListObjectsOutput(list));
  EXPECT_EQ(list.Prefix, "a/");
  EXPECT_EQ(list.Delimiter, "/");
  EXPECT_EQ(list.NextMarker, "a/b c");
  EXPECT_EQ(list.CommonPrefixes[0], "a/x/");
  EXPECT_EQ(list.Contents[0].Key, "a/b c%");

  ListVersionsOutput versions;
  versions.Versions = {Version{}};
  // Three escapes give the three UTF-8 bytes of one character, so decoding works byte by byte.
  versions.Versions[0].Key = "%E4%B8%AD";
  versions.VersionIdMarker = "v%2F";  // not a name: left encoded
  ASSERT_TRUE(decodeListVersionsOutput(versions));
  EXPECT_EQ(versions.Versions[0].Key, "\xE4\xB8\xAD");
  EXPECT_EQ(versions.VersionIdMarker, "v%2F");

  DeleteObjectsOutput deleted;
  deleted.Deleteds = {Deleted{"a+b", "", false, ""}};
  deleted.Errors = {DeleteObjectError{"c%20d", "", "", ""}};
  ASSERT_TRUE(decodeDeleteObjectsOutput(deleted));
  EXPECT_EQ(deleted.Deleteds[0].Key, "a b");
  EXPECT_EQ(deleted.Errors[0].Key, "c d");

  ListMultipartUploadsOutput uploads;
  uploads.Uploads = {Upload{}};
  uploads.Uploads[0].Key = "k%3F";
  uploads.KeyMarker = "m%23";
  ASSERT_TRUE(decodeListMultipartUploadsOutput(uploads));
  EXPECT_EQ(uploads.Uploads[0].Key, "k?");
  EXPECT_EQ(uploads.KeyMarker, "m#");
}

TEST(ListingDecode, FailsOnABrokenEscape) {
  ListObjectsOutput list;
  list.Contents = {Content{}, Content{}};
  list.Contents[0].Key = "ok";
  // The broken key comes second, so the error must get out of the loop after a good entry.
  list.Contents[1].Key = "a%zz";
  EXPECT_FALSE(decodeListObjectsOutput(list));
  ListMultipartUploadsOutput uploads;
  // Here the text ends after one hex digit, unlike the wrong digits above.
  uploads.Prefix = "%4";
  EXPECT_FALSE(decodeListMultipartUploadsOutput(uploads));
}

}  // namespace
}  // namespace orvex::vltclient
