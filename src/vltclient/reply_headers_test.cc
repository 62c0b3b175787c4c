/*
 * Checks how cleaned reply headers turn into typed fields of the output records. A test writes raw
 * headers as a server would send them, `withHeaders` cleans them into the record's
 * `ResponseHeaders`, and the parser under test then fills the other fields from that map. The
 * cleaned map has to be in place before the parser runs, since a parser is given nothing but the
 * record. The expectations also pin what happens to missing, repeated and unreadable values.
 */
#include "vltclient/reply_headers.h"

#include <gtest/gtest.h>

#include "vltclient/reply_parse.h"

namespace orvex::vltclient {
namespace {

// Builds a record in the state a parser expects. `raw` is a named parameter, so the copying
// overload of `cleanHeaderPrefix` is picked, and a map passed in by a test stays usable for a
// second record. `isVlt` matters only for names ending in "x-vlt-expires"; other prefixes are
// removed in both dialects.
template <class Out>
Out withHeaders(HeaderMap raw, bool isVlt = false) {
  Out out;
  out.ResponseHeaders = cleanHeaderPrefix(raw, isVlt);
  return out;
}

// User metadata arrives under either prefix: "x-amz-meta-color" is first cleaned to "meta-color",
// then the parser takes off "meta-" and files the value under "color".
TEST(ObjectMetadataHeaders, FillTypedFieldsAndMoveUserMetadata) {
  auto out = withHeaders<GetObjectMetadataOutput>({{"x-amz-meta-color", {"red"}},
                                                   {"x-vlt-meta-size", {"L"}},
                                                   {"Content-Type", {"text/plain"}},
                                                   {"Content-Length", {"42"}},
                                                   {"ETag", {"\"abc\""}},
                                                   {"Last-Modified", {"Wed, 21 Oct 2015 07:28:00 GMT"}},
                                                   {"x-amz-storage-class", {"GLACIER"}},
                                                   {"x-amz-version-id", {"v1"}},
                                                   {"x-amz-restore", {"ongoing-request=\"false\""}},
                                                   {"Access-Control-Max-Age", {"60"}},
                                                   {"x-amz-next-append-position", {"12"}}});
  ParseGetObjectMetadataOutput(out);
  // Exactly the two "meta-" headers may appear here; an ordinary header such as the content type
  // must not leak into the user's metadata.
  EXPECT_EQ(out.Metadata, (std::map<std::string, std::string>{{"color", "red"}, {"size", "L"}}));
  // The entry is renamed inside `ResponseHeaders` as well, so callers find "color" there and the
  // "meta-color" name is gone.
  EXPECT_EQ(firstHeader(out.ResponseHeaders, "color"), "red");
  EXPECT_FALSE(hasHeader(out.ResponseHeaders, "meta-color"));
  EXPECT_EQ(out.HttpHeader.ContentType, "text/plain");
  EXPECT_EQ(out.ContentLength, 42);
  EXPECT_EQ(out.ETag, "\"abc\"");
  // The S3 class name GLACIER is reported under its native name.
  EXPECT_EQ(out.StorageClass, "COLD");
  EXPECT_EQ(out.VersionId, "v1");
  EXPECT_EQ(out.Restore, "ongoing-request=\"false\"");
  EXPECT_EQ(out.MaxAgeSeconds, 60);
  EXPECT_EQ(out.NextAppendPosition, "12");
  using namespace std::chrono;
  // The HTTP date is read as UTC: 07:28:00 becomes midnight of that day plus 7 hours and 28
  // minutes.
  EXPECT_EQ(out.LastModified, sys_days(2015y / 10 / 21) + 7h + 28min);
}

// Every header of an object's head lands in its own field, among headers
// that sort before, between and after them; parsed again without them, each
// field is back at its default.
TEST(ObjectMetadataHeaders, EachHeaderFillsItsFieldAndItsAbsenceClearsIt) {
  using Field = std::string (*)(const GetObjectMetadataOutput&);
  // `field` is a plain function pointer, which works because the lambdas capture nothing. Numbers
  // and times are turned into text so that one table can compare every kind of field; `unset` is
  // therefore "0" for those and empty for strings.
  const struct Case {
    const char* header;
    const char* value;
    Field field;
    const char* unset;
  } cases[] = {
      {"Access-Control-Allow-Headers", "h", [](auto& o) { return o.AllowHeader; }, ""},
      {"Access-Control-Allow-Methods", "GET", [](auto& o) { return o.AllowMethod; }, ""},
      {"Access-Control-Allow-Origin", "*", [](auto& o) { return o.AllowOrigin; }, ""},
      {"Access-Control-Expose-Headers", "e", [](auto& o) { return o.ExposeHeader; }, ""},
      {"Access-Control-Max-Age", "+7", [](auto& o) { return std::to_string(o.MaxAgeSeconds); }, "0"},
      {"Cache-Control", "no-cache", [](auto& o) { return o.HttpHeader.CacheControl; }, ""},
      {"Content-Disposition", "inline", [](auto& o) { return o.HttpHeader.ContentDisposition; }, ""},
      {"Content-Encoding", "br", [](auto& o) { return o.HttpHeader.ContentEncoding; }, ""},
      {"Content-Language", "de", [](auto& o) { return o.HttpHeader.ContentLanguage; }, ""},
      {"Content-Length", "1024", [](auto& o) { return std::to_string(o.ContentLength); }, "0"},
      {"Content-Type", "text/plain", [](auto& o) { return o.HttpHeader.ContentType; }, ""},
      {"ETag", "\"0123456789abcdef0123456789abcdef\"", [](auto& o) { return o.ETag; }, ""},
      {"x-amz-expiration", "expiry-date=x", [](auto& o) { return o.Expiration; }, ""},
      {"Expires", "later", [](auto& o) { return o.HttpHeader.HttpExpires; }, ""},
      {"Last-Modified", "Thu, 01 Jan 1970 00:01:40 GMT",
       [](auto& o) { return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(o.LastModified.time_since_epoch()).count()); },
       "0"},
      {"x-amz-next-append-position", "12", [](auto& o) { return o.NextAppendPosition; }, ""},
      {"x-amz-object-type", "Appendable", [](auto& o) { return o.ObjectType; }, ""},
      {"x-amz-restore", "ongoing-request=\"true\"", [](auto& o) { return o.Restore; }, ""},
      {"x-amz-version-id", "v1", [](auto& o) { return o.VersionId; }, ""},
      {"x-amz-website-redirect-location", "/elsewhere", [](auto& o) { return o.WebsiteRedirectLocation; }, ""},
  };
  // Bystanders that no field takes. Once cleaned, "accept-ranges" sorts ahead of the
  // "access-control-" names and "zz" after "website-redirect-location", so a parser that walks the
  // sorted map has to skip strangers at both ends and in the middle.
  HeaderMap raw{{"Accept-Ranges", {"bytes"}}, {"Connection", {"keep-alive"}}, {"Date", {"today"}},
                {"x-amz-id-2", {"id"}}, {"x-amz-request-id", {"r"}}, {"x-amz-zz", {"last"}}};
  // The extra "second" value must never show up in a field, as only the first value of a name
  // counts.
  for (const Case& c : cases) raw[c.header] = {c.value, "second"};
  auto out = withHeaders<GetObjectMetadataOutput>(raw);
  ParseGetObjectMetadataOutput(out);
  for (const Case& c : cases) {
    // Two values change on the way through: 00:01:40 after the epoch is 60 + 40 = 100 seconds, and
    // "+7" is read as the number 7, its sign accepted. The others come back as they were sent.
    const std::string want = std::string_view(c.header) == "Last-Modified" ? "100"
                             : std::string_view(c.header) == "Access-Control-Max-Age" ? "7"
                                                                                      : c.value;
    EXPECT_EQ(c.field(out), want) << c.header;
  }
  // The same record is used again with its fields still filled, so a parser that only assigned the
  // headers it found would leave stale values behind and fail the loop below.
  out.ResponseHeaders = cleanHeaderPrefix(HeaderMap{{"Server", {"s"}}}, false);
  ParseGetObjectMetadataOutput(out);
  for (const Case& c : cases) EXPECT_EQ(c.field(out), c.unset) << c.header << " parsed again without it";
}

// The conversions are strict: an ISO timestamp is no HTTP date, and "standard" in lower case is no
// known storage class, so both fields end at their defaults instead of raising an error.
TEST(ObjectMetadataHeaders, UnreadableValuesFallBackToDefaults) {
  auto out = withHeaders<GetAttributeOutput>({{"Content-Length", {"many"}},
                                              {"Last-Modified", {"2015-10-21T07:28:00Z"}},
                                              {"x-amz-storage-class", {"standard"}},
                                              {"Access-Control-Max-Age", {"x"}}});
  ParseGetAttributeOutput(out);
  EXPECT_EQ(out.ContentLength, 0);
  EXPECT_EQ(out.LastModified, TimePoint{});
  EXPECT_EQ(out.StorageClass, "");
  EXPECT_EQ(out.MaxAgeSeconds, 0);
  // No mode header was sent, and the default is -1, not 0, so an absent mode can be told from a
  // mode of zero.
  EXPECT_EQ(out.Mode, -1);
  auto withMode = withHeaders<GetAttributeOutput>({{"x-vlt-mode", {"420"}}}, true);
  ParseGetAttributeOutput(withMode);
  EXPECT_EQ(withMode.Mode, 420);
}

// "x-vlt-meta-content-type" is cleaned to "meta-content-type", and the metadata move renames it to
// "content-type", the name of a standard header. Which value a record shows thus depends on
// whether the field is read before or after that move.
TEST(ObjectHeaders, DownloadReadsContentTypeAgainAfterTheMetadataMove) {
  HeaderMap raw{{"Content-Type", {"text/plain"}}, {"x-vlt-meta-content-type", {"meta/value"}},
                {"x-vlt-delete-marker", {"True"}}, {"Expires", {"later"}}};
  auto meta = withHeaders<GetObjectMetadataOutput>(raw, true);
  ParseGetObjectMetadataOutput(meta);
  // For the metadata record the standard header's value stands.
  EXPECT_EQ(meta.HttpHeader.ContentType, "text/plain");
  auto get = withHeaders<GetObjectOutput>(raw, true);
  ParseGetObjectOutput(get);
  // The download record ends with the user's value, which took over the "content-type" entry
  // during the move.
  EXPECT_EQ(get.HttpHeader.ContentType, "meta/value");
  // Only the exact text "true" would count here; the capital in "True" makes the marker false.
  EXPECT_FALSE(get.DeleteMarker);
  EXPECT_EQ(get.Expires, "later");
  EXPECT_EQ(get.HttpHeader.HttpExpires, "later");
}

TEST(SseReplyHeaders, PreferTheCustomerKeyAndReadKeyManagementFields) {
  struct Case {
    const char* name;
    HeaderMap raw;
    int kind;  // 0 none, 1 customer key, 2 key management
  } cases[] = {
      {"none", {}, 0},
      {"both", {{"x-amz-server-side-encryption-customer-algorithm", {"AES256"}}, {"x-amz-server-side-encryption", {"aws:kms"}}}, 1},
      {"kms", {{"x-amz-server-side-encryption", {"aws:kms"}}}, 2},
  };
  for (const Case& c : cases) {
    SseHeader got = parseSseHeader(cleanHeaderPrefix(c.raw, false));
    // The kind is the variant's index, so reordering the alternatives of `SseHeader` would break
    // this check. In the "both" case the customer key wins although a key-management header is
    // present.
    EXPECT_EQ(static_cast<int>(got.index()), c.kind) << c.name;
  }
  // The "MD5" in the name is lower-cased by the cleaning, so the parser has to look for
  // "customer-key-md5".
  SseHeader c = parseSseHeader(cleanHeaderPrefix({{"x-amz-server-side-encryption-customer-algorithm", {"AES256"}},
                                                  {"x-amz-server-side-encryption-customer-key-MD5", {"md5"}}},
                                                 false));
  EXPECT_EQ(std::get<SseCHeader>(c).KeyMD5, "md5");
  SseHeader k = parseSseHeader(cleanHeaderPrefix({{"x-vlt-server-side-encryption", {"kms"}},
                                                  {"x-vlt-server-side-encryption-kms-key-id", {"key"}},
                                                  {"x-vlt-server-side-encryption-bucket-key-enabled", {"yes"}},
                                                  {"x-vlt-server-side-encryption-bucket-key-rotation-period", {"30"}}},
                                                 true));
  // `std::get` throws when the variant holds another kind, so a wrong choice fails the test here,
  // before a field is read.
  const auto& kms = std::get<SseKmsHeader>(k);
  EXPECT_EQ(kms.Key, "key");
  // "yes" is not accepted as a true value, while the "30" of the rotation period is converted to a
  // number.
  EXPECT_FALSE(kms.BucketKeyEnabled);
  EXPECT_EQ(kms.RotationPeriod, 30);
}

// Several headers compete for one field: the region header beats the location header, and
// "x-default-storage-class", which has no strippable prefix and keeps its full name, beats
// "x-amz-storage-class". So the result is "r1" and WARM, not "r2" and COLD.
TEST(BucketMetadataHeaders, ReadLocationClassAndStates) {
  auto out = withHeaders<GetBucketMetadataOutput>({{"x-amz-bucket-region", {"r1"}},
                                                   {"x-amz-bucket-location", {"r2"}},
                                                   {"x-default-storage-class", {"STANDARD_IA"}},
                                                   {"x-amz-storage-class", {"COLD"}},
                                                   {"x-amz-version", {"3.0"}},
                                                   {"x-amz-az-redundancy", {"3AZ"}},
                                                   {"x-amz-bucket-redundancy", {"FUSION"}}});
  ParseGetBucketMetadataOutput(out);
  EXPECT_EQ(out.Location, "r1");
  EXPECT_EQ(out.StorageClass, "WARM");
  EXPECT_EQ(out.Version, "3.0");
  // "3AZ" is not a value the parser knows, so the field stays empty, whereas the redundancy type
  // below is kept.
  EXPECT_EQ(out.AZRedundancy, "");
  EXPECT_EQ(out.BucketRedundancy, "FUSION");
  // Without the file-interface header the status is "Disabled", not empty.
  EXPECT_EQ(out.FSStatus, "Disabled");
  // A header that is present but unknown, such as "enabled" in lower case, gives an empty status,
  // which differs from the "Disabled" of a missing one.
  for (auto [value, want] : {std::pair{"Enabled", "Enabled"}, {"Disabled", "Disabled"}, {"enabled", ""}}) {
    auto fs = withHeaders<GetBucketMetadataOutput>({{"x-vlt-fs-file-interface", {value}}}, true);
    ParseGetBucketMetadataOutput(fs);
    EXPECT_EQ(fs.FSStatus, want) << value;
  }
}

// Spot checks on the smaller records, one or two headers that matter for each.
TEST(OtherOutputHeaders, FillTheirFields) {
  auto del = withHeaders<DeleteObjectOutput>({{"x-amz-delete-marker", {"true"}}, {"x-amz-version-id", {"dv"}}});
  ParseDeleteObjectOutput(del);
  EXPECT_TRUE(del.DeleteMarker);
  EXPECT_EQ(del.VersionId, "dv");
  auto put = withHeaders<PutObjectOutput>({{"ETag", {"\"p\""}}, {"x-amz-storage-class", {"STANDARD_IA"}}});
  ParsePutObjectOutput(put);
  EXPECT_EQ(put.ETag, "\"p\"");
  EXPECT_EQ(put.StorageClass, "WARM");
  auto created = withHeaders<CreateBucketOutput>({{"Location", {"/b"}}, {"Date", {"Thu, 01 Jan 2015 00:00:00 GMT"}}});
  ParseCreateBucketOutput(created);
  EXPECT_EQ(created.Location, "/b");
  // An unreadable date would have left the epoch, so any other value shows that the conversion
  // took place.
  EXPECT_NE(created.Date, TimePoint{});
  auto meta = withHeaders<SetObjectMetadataOutput>({{"x-amz-metadata-directive", {"REPLACE"}}, {"x-amz-meta-a", {"1"}},
                                                    {"Expires", {"e"}}});
  ParseSetObjectMetadataOutput(meta);
  EXPECT_EQ(meta.MetadataDirective, "REPLACE");
  EXPECT_EQ(meta.Metadata.at("a"), "1");
  EXPECT_EQ(meta.Expires, "e");
  // This record keeps the expiry in its own `Expires` alone, unlike the download record, which
  // fills both fields.
  EXPECT_EQ(meta.HttpHeader.HttpExpires, "");
}

}  // namespace
}  // namespace orvex::vltclient
