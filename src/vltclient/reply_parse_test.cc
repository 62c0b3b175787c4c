/*
 * Follows a reply from raw headers and body to an output record or a service error. The first
 * tests cover the name cleaning that the later paths rely on; the rest feed replies made by
 * `makeReply` to the parse functions and check which of body, headers and status line supplies
 * each field. Parsing moves headers and body out of the reply, so a reply is parsed once and each
 * call gets a fresh one.
 */
#include "vltclient/reply_parse.h"

#include <gtest/gtest.h>

#include "vltclient/model_bucket.h"
#include "vltclient/model_object.h"
#include "vltclient/reply_test_support.h"

namespace orvex::vltclient {
namespace {

using testing::makeReply;

// `in` is passed as an lvalue, so it is copied and can be cleaned once for each dialect.
TEST(CleanHeaderPrefix, LowerCasesAndStripsBothPrefixes) {
  HeaderMap in{{"X-Amz-Request-Id", {"r1"}}, {"x-vlt-version-id", {"v"}}, {"Empty", {}},
               {"X-Vlt-Expires", {"soon"}}, {"ETag", {"\"e\"", "\"f\""}}};
  // In the S3 dialect the native expiry keeps its prefix and is only lower-cased, so it cannot
  // pass for the standard "expires" header. "Empty" has no values and disappears, while both
  // values of the ETag are kept.
  EXPECT_EQ(cleanHeaderPrefix(in, false),
            (HeaderMap{{"request-id", {"r1"}}, {"version-id", {"v"}}, {"x-vlt-expires", {"soon"}}, {"etag", {"\"e\"", "\"f\""}}}));
  // In the native dialect the same header becomes plain "expires".
  EXPECT_EQ(cleanHeaderPrefix(in, true),
            (HeaderMap{{"request-id", {"r1"}}, {"version-id", {"v"}}, {"expires", {"soon"}}, {"etag", {"\"e\"", "\"f\""}}}));
}

// Cleaning a map it may take (the reply's own) gives what cleaning a copy
// gives, names that clean alike included, and leaves the map taken empty.
TEST(CleanHeaderPrefix, TakingTheMapCleansItAsACopy) {
  // The entries depend on the map's byte order, in which capitals come first. "Foo", "X-Amz-Foo",
  // "foo" and "x-vlt-foo" all clean to "foo", each replacing the one before, so "native" remains.
  // "X-Amz-Bar" comes before the empty "bar", which would wipe out "kept" if entries without
  // values were not skipped first.
  const struct Case {
    const char* name;
    HeaderMap in;
    bool isVlt;
    HeaderMap want;
  } cases[] = {
      {"names cleaning alike: the last in the map's order wins",
       {{"Foo", {"upper"}}, {"X-Amz-Foo", {"prefixed"}}, {"foo", {"plain"}}, {"x-vlt-foo", {"native"}}},
       false,
       {{"foo", {"native"}}}},
      {"an empty entry neither counts nor hides another",
       {{"X-Amz-Bar", {"kept"}}, {"bar", {}}},
       false,
       {{"bar", {"kept"}}}},
      {"long names and values move over whole",
       {{"X-Amz-Server-Side-Encryption-Customer-Algorithm", {"AES256", "second value of some length"}},
        {"Last-Modified", {"Wed, 21 Oct 2015 07:28:00 GMT"}}},
       true,
       {{"server-side-encryption-customer-algorithm", {"AES256", "second value of some length"}},
        {"last-modified", {"Wed, 21 Oct 2015 07:28:00 GMT"}}}},
      {"the S3 dialect keeps whole any name ending in the native expiry",
       {{"X-Amz-Meta-X-Vlt-Expires", {"m"}}, {"X-Vlt-Expires", {"e"}}},
       false,
       {{"x-amz-meta-x-vlt-expires", {"m"}}, {"x-vlt-expires", {"e"}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cleanHeaderPrefix(c.in, c.isVlt), c.want) << c.name;
    // A separate copy, because the call below drains the map it is given and `c` is const.
    HeaderMap taken = c.in;
    EXPECT_EQ(cleanHeaderPrefix(std::move(taken), c.isVlt), c.want) << c.name;
    // Reading the map after the move is well defined here: the overload takes a reference and
    // extracts nodes until none is left.
    EXPECT_TRUE(taken.empty()) << c.name;
  }
}

// With an empty body nothing is decoded, so asking for XML does no harm, and the id can come only
// from the header.
TEST(ParseResponseToBaseModel, EmptyBodyTakesTheRequestIdFromTheHeader) {
  BaseModel out;
  HttpReply r = makeReply(204, "204 No Content", {{"x-amz-request-id", {"rid"}}}, "");
  ASSERT_TRUE(ParseResponseToBaseModel(r, out, true, false));
  EXPECT_EQ(out.StatusCode, 204);
  EXPECT_EQ(out.RequestId, "rid");
}

// `decodeBody` compares the exact type: a bare word that is no XML is forgiven for `BaseModel`
// itself, but not for a record derived from it.
TEST(ParseResponseToBaseModel, TheHeadAloneIgnoresABodyThatIsNoDocument) {
  BaseModel head;
  HttpReply r = makeReply(200, "200 OK", {}, "True");
  EXPECT_TRUE(ParseResponseToBaseModel(r, head, true, false));
  GetBucketQuotaOutput quota;  // a record with a document still fails
  HttpReply q = makeReply(200, "200 OK", {}, "True");
  EXPECT_FALSE(ParseResponseToBaseModel(q, quota, true, false));
}

TEST(ParseResponseToBaseModel, JsonBodiesAreRawForPoliciesAndDecodedOtherwise) {
  // The leading blank and the trailing newline would be lost by decoding and writing the JSON
  // again; they show that the text is stored byte for byte.
  const std::string policy = " {\"Statement\": [ ] }\n";
  GetBucketPolicyOutput out;
  HttpReply r = makeReply(200, "200 OK", {}, policy);
  ASSERT_TRUE(ParseResponseToBaseModel(r, out, false, false));
  EXPECT_EQ(out.Policy, policy);

  // A record without a raw-body field has its JSON decoded. No request id header is sent, so the
  // id from the body stays.
  BaseModel plain;
  HttpReply j = makeReply(200, "200 OK", {}, "{\"REQUEST_ID\":\"from-body\"}");
  ASSERT_TRUE(ParseResponseToBaseModel(j, plain, false, false));
  EXPECT_EQ(plain.RequestId, "from-body");
}

// "hello" is not XML, yet the call succeeds with XML requested: a record that takes the stream is
// served before any decoding. The head is still filled, as the content length shows.
TEST(ParseResponseToBaseModel, HandsTheBodyStreamOverUnread) {
  GetObjectOutput out;
  HttpReply r = makeReply(200, "200 OK", {{"Content-Length", {"5"}}}, "hello");
  ASSERT_TRUE(ParseResponseToBaseModel(r, out, true, false));
  ASSERT_TRUE(out.Body);
  char buf[8];
  auto n = out.Body->Read(buf, sizeof buf);
  ASSERT_TRUE(n);
  EXPECT_EQ(std::string(buf, *n), "hello");
  EXPECT_EQ(firstHeader(out.ResponseHeaders, "content-length"), "5");
}

// A copy can answer 200 and still carry an error document. Decoding it as a copy result fails, and
// the body is then read a second time as an error. That happens before the headers are moved into
// the record, which is why the request id is still found in the reply.
TEST(ParseResponseToBaseModel, CopyReplyWithAnErrorDocumentIsAServiceError) {
  CopyObjectOutput out;
  HttpReply r = makeReply(200, "200 OK", {{"x-amz-request-id", {"rid"}}},
                          "<Error><Code>InternalError</Code><Message>try again</Message></Error>");
  auto got = ParseResponseToBaseModel(r, out, true, false);
  ASSERT_FALSE(got);
  const VltError* e = got.error().Service();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Code, "InternalError");
  EXPECT_EQ(e->StatusCode, 200);
  EXPECT_EQ(e->RequestId, "rid");
  EXPECT_EQ(got.error().Message(),
            "vlt: service returned error: Status=200 OK, Code=InternalError, Message=try again, RequestId=rid, "
            "Indicator=.");

  // This body is neither a copy result nor an error document, so a client error quotes its start.
  // The limit of 1000 bytes covers the opening quote mark and 999 of the 1500 x's; the escape is
  // added after the cut and does not count.
  CopyPartOutput part;
  HttpReply junk = makeReply(200, "200 OK", {}, "\"" + std::string(1500, 'x'));
  auto bad = ParseResponseToBaseModel(junk, part, true, false);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Service(), nullptr);
  EXPECT_EQ(bad.error().Message(), "request failed, raw body: \"\\\"" + std::string(999, 'x') + "\"");
}

// The callback's answer is handed over unread, so its JSON comes back from `ReadCallbackBody`
// unchanged.
TEST(ParseCallbackResponseToBaseModel, NeedsARecordThatKeepsTheBody) {
  PutObjectOutput put;
  HttpReply r = makeReply(200, "200 OK", {{"x-vlt-request-id", {"rid"}}}, "{\"ok\":1}");
  ASSERT_TRUE(ParseCallbackResponseToBaseModel(r, put, true));
  EXPECT_EQ(put.RequestId, "rid");
  char buf[16];
  auto n = put.CallbackBody.ReadCallbackBody(buf, sizeof buf);
  ASSERT_TRUE(n);
  EXPECT_EQ(std::string(buf, *n), "{\"ok\":1}");

  // `BaseModel` has no place for a callback body, which is an error even though the reply itself
  // was a success.
  BaseModel plain;
  HttpReply r2 = makeReply(200, "200 OK", {}, "x");
  auto bad = ParseCallbackResponseToBaseModel(r2, plain, true);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Message(), "Failed to set CallbackBody with resp's body.");
}

// A body that cannot be decoded is logged and does not stop the function, so the HTML page and the
// JSON sent with a charset, which is tried as XML, still give an error with the status line and
// empty body fields.
TEST(ParseResponseToVltError, CombinesBodyStatusLineAndHeaders) {
  // `want` holds just the fields that differ between cases; status text and code are the same for
  // all and are checked directly in the loop.
  struct Case {
    const char* name;
    HeaderMap headers;
    std::string body;
    VltError want;
  } cases[] = {
      {"XML document", {{"x-amz-request-id", {"rid"}}},
       "<Error><Code>NoSuchKey</Code><Message>gone</Message><Resource>/b/k</Resource><HostId>h</HostId>"
       "<RequestId>body-rid</RequestId></Error>",
       [] {
         // The header's "rid" replaces the "body-rid" of the document, because the head is filled
         // after the body is decoded.
         VltError e;
         e.Code = "NoSuchKey", e.Message = "gone", e.Resource = "/b/k", e.HostId = "h", e.RequestId = "rid";
         return e;
       }()},
      {"headers win over the body",
       {{"x-vlt-error-code", {"HCode"}}, {"x-vlt-error-message", {"HMsg"}}, {"x-reserved-indicator", {"ind"}}},
       "<Error><Code>BCode</Code><Message>BMsg</Message></Error>",
       [] {
         // "x-reserved-indicator" has neither of the two prefixes, so it is looked up under its
         // full name.
         VltError e;
         e.Code = "HCode", e.Message = "HMsg", e.Indicator = "ind";
         return e;
       }()},
      {"JSON body", {{"Content-Type", {"application/json"}}},
       "{\"code\":\"JCode\",\"message\":\"JMsg\",\"request_id\":\"jrid\"}",
       [] {
         // The content type matches exactly here, so the body is read as JSON, and with no id in
         // the headers its "request_id" is kept.
         VltError e;
         e.Code = "JCode", e.Message = "JMsg", e.RequestId = "jrid";
         return e;
       }()},
      {"JSON with a charset is read as XML", {{"Content-Type", {"application/json;charset=utf-8"}}},
       "{\"code\":\"JCode\"}", VltError{}},
      {"HTML page", {}, "<html><body>bad gateway</body></html>", VltError{}},
      {"no body, codes in headers", {{"x-amz-error-code", {"NoSuchBucket"}}}, "",
       [] {
         // Decoding is skipped for an empty body, so the header is the only source of the code.
         VltError e;
         e.Code = "NoSuchBucket";
         return e;
       }()},
      {"error without a code", {}, "<Error><Message>m</Message></Error>",
       [] {
         VltError e;
         e.Message = "m";
         return e;
       }()},
  };
  for (Case& c : cases) {
    // The replies are parsed in the native dialect, yet "x-amz-" headers are still understood,
    // since both prefixes are removed either way.
    HttpReply r = makeReply(404, "404 Not Found", c.headers, c.body);
    VltError got = ParseResponseToVltError(r, true);
    EXPECT_EQ(got.Status, "404 Not Found") << c.name;
    EXPECT_EQ(got.StatusCode, 404) << c.name;
    EXPECT_EQ(got.Code, c.want.Code) << c.name;
    EXPECT_EQ(got.Message, c.want.Message) << c.name;
    EXPECT_EQ(got.Resource, c.want.Resource) << c.name;
    EXPECT_EQ(got.HostId, c.want.HostId) << c.name;
    EXPECT_EQ(got.RequestId, c.want.RequestId) << c.name;
    EXPECT_EQ(got.Indicator, c.want.Indicator) << c.name;
  }
}

}  // namespace
}  // namespace orvex::vltclient
