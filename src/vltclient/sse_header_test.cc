/*
 * Checks the encryption header writer against whole expected header maps, then the defaults its
 * settings compute, and last the helpers of trans.h that prefix headers, rename storage classes
 * and translate plain inputs. Most tests run a table of cases through one call. They need no
 * server, and no state passes from one test to another.
 */
#include "vltclient/sse_header.h"

#include <gtest/gtest.h>

#include "vltclient/trans.h"

namespace orvex::vltclient {
namespace {

// Builds a record with only the rotation period set: -1 stands for a record left at its defaults,
// and 0 for the smallest period that is still written.
SseKmsHeader kms(int64_t rotation) {
  SseKmsHeader k;
  k.RotationPeriod = rotation;
  return k;
}

TEST(SetSseHeader, WritesTheHeadersOfEachSettingAndSwitch) {
  SseCHeader emptyKey;  // decoding "" succeeds: the key MD5 is that of zero bytes
  SseCHeader given;
  given.Encryption = "SM4";
  given.Key = "a2V5";
  // Plainly not a digest, so finding it in the output proves that a given MD5 is passed on as it
  // is, neither recomputed nor checked against the key.
  given.KeyMD5 = "given";
  // A period of 0 next to otherwise filled fields makes this record produce each of the six
  // key-management headers.
  SseKmsHeader full = kms(0);
  full.Encryption = "kms";
  full.Key = "key-1";
  full.ProjectID = "p1";
  full.DataEncryption = "SM4";
  full.BucketKeyEnabled = true;
  // The blank and the exclamation mark lie outside the Base64 alphabet, so decoding fails. The
  // expected map still has the algorithm and key headers, with an empty MD5.
  SseCHeader badKey;
  badKey.Key = "not base64!";

  // One call of setSseHeader: the setting, its three switches in parameter order, and the complete
  // map it should leave behind. An empty map means that the switches suppress the setting.
  struct Case {
    const char* name;
    SseHeader sse;
    bool sseCOnly, sseKmsOnly, isVlt;
    HeaderMap want;
  } cases[] = {
      {"none", std::monostate{}, false, false, false, {}},
      {"customer key, empty",
       emptyKey,
       false,
       false,
       false,
       {{"x-amz-server-side-encryption-customer-algorithm", {"AES256"}},
        {"x-amz-server-side-encryption-customer-key", {""}},
        {"x-amz-server-side-encryption-customer-key-MD5", {"1B2M2Y8AsgTpgAmY7PhCfg=="}}}},
      {"customer key, native, given MD5",
       given,
       true,
       false,
       true,
       {{"x-vlt-server-side-encryption-customer-algorithm", {"SM4"}},
        {"x-vlt-server-side-encryption-customer-key", {"a2V5"}},
        {"x-vlt-server-side-encryption-customer-key-MD5", {"given"}}}},
      {"customer key that is no base64",
       badKey,
       false,
       false,
       false,
       {{"x-amz-server-side-encryption-customer-algorithm", {"AES256"}},
        {"x-amz-server-side-encryption-customer-key", {"not base64!"}},
        {"x-amz-server-side-encryption-customer-key-MD5", {""}}}},
      {"customer key where only key management is written", given, false, true, false, {}},
      {"key management where only customer keys are written", full, true, false, false, {}},
      {"key management, defaults, S3", kms(-1), false, false, false, {{"x-amz-server-side-encryption", {"aws:kms"}}}},
      // The default word follows the record, the prefix the request.
      {"key management, defaults, native", kms(-1), false, true, true, {{"x-vlt-server-side-encryption", {"aws:kms"}}}},
      {"key management, rotation 0",
       kms(0),
       false,
       false,
       false,
       {{"x-amz-server-side-encryption", {"aws:kms"}},
        {"x-amz-server-side-encryption-bucket-key-rotation-period", {"0"}}}},
      {"key management, everything, native",
       full,
       false,
       false,
       true,
       {{"x-vlt-server-side-encryption", {"kms"}},
        {"x-vlt-server-side-encryption-kms-key-id", {"key-1"}},
        {"x-vlt-sse-kms-key-project-id", {"p1"}},
        {"x-vlt-server-side-data-encryption", {"SM4"}},
        {"x-vlt-server-side-encryption-bucket-key-enabled", {"true"}},
        {"x-vlt-server-side-encryption-bucket-key-rotation-period", {"0"}}}},
      {"key management, key id, S3",
       full,
       false,
       false,
       false,
       {{"x-amz-server-side-encryption", {"kms"}},
        {"x-amz-server-side-encryption-aws-kms-key-id", {"key-1"}},
        {"x-amz-sse-kms-key-project-id", {"p1"}},
        {"x-amz-server-side-data-encryption", {"SM4"}},
        {"x-amz-server-side-encryption-bucket-key-enabled", {"true"}},
        {"x-amz-server-side-encryption-bucket-key-rotation-period", {"0"}}}},
  };
  for (const Case& c : cases) {
    // A new map for each case keeps headers of one case out of the next; since whole maps are
    // compared, an extra header fails the test as surely as a missing one.
    HeaderMap got;
    setSseHeader(got, c.sse, c.sseCOnly, c.sseKmsOnly, c.isVlt);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// Flips the flag on a single record to show that the default word is worked out at each call and
// not stored on construction.
TEST(SseKmsHeader, DefaultWordFollowsTheRecordsDialect) {
  SseKmsHeader k;
  EXPECT_EQ(k.GetEncryption(), "aws:kms");
  k.isVlt = true;
  EXPECT_EQ(k.GetEncryption(), "kms");
}

// The first two keys decode and give a digest. The others break the standard form in different
// ways: padding in the middle, too much padding, leading blanks, trailing line breaks, and the "-"
// and "_" of the URL-safe alphabet.
TEST(SseCHeader, ComputesTheKeyMd5FromTheDecodedKey) {
  const struct {
    const char* key;
    const char* md5;
  } cases[] = {
      {"MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MDE=", "KYvwGXoFFJ42a2u2GDWhwQ=="},  // "0123456789" to 32 bytes
      {"", "1B2M2Y8AsgTpgAmY7PhCfg=="},                                          // MD5 of no bytes
      // Not standard Base64: no key-MD5 rather than the digest of a guess.
      {"MDEy=zQ1", ""},
      {"M===", ""},
      {"    MDEy", ""},
      {"MDEy\n\n\n\n", ""},
      {"MDEy-_", ""},
  };
  for (const auto& c : cases) {
    SseCHeader h;
    h.Key = c.key;
    EXPECT_EQ(h.GetKeyMD5(), c.md5) << c.key;
  }
}

// The second call replaces the value of the first instead of adding to it, and the third writes
// under the other prefix without touching the S3 entry, so two entries remain.
TEST(SetHeaders, PrefixesByDialectAndReplaces) {
  HeaderMap h;
  setHeaders(h, "request-payer", {"requester"}, false);
  setHeaders(h, "request-payer", {"other"}, false);
  setHeaders(h, "request-payer", {"requester"}, true);
  EXPECT_EQ(h, (HeaderMap{{"x-amz-request-payer", {"other"}}, {"x-vlt-request-payer", {"requester"}}}));
}

// The match is on the whole name and its case: WARM becomes STANDARD_IA, while "warm" and "Cold"
// pass through. In the native dialect WARM and COLD stay as they are.
TEST(TransStorageClass, RenamesOnlyExactNativeNamesInTheS3Dialect) {
  struct Case {
    const char* in;
    bool isVlt;
    const char* want;
  } cases[] = {
      {"WARM", false, "STANDARD_IA"}, {"COLD", false, "GLACIER"},     {"Cold", false, "Cold"},
      {"warm", false, "warm"},        {"DEEP_ARCHIVE", false, "DEEP_ARCHIVE"},
      {"INTELLIGENT_TIERING", false, "INTELLIGENT_TIERING"},         {"COLD", true, "COLD"},
      {"WARM", true, "WARM"},         {"", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(transStorageClass(c.in, c.isVlt), c.want) << c.in << " " << c.isVlt;
}

TEST(DefaultSerializable, TranslatesItsFieldsUnchanged) {
  DefaultSerializable d = subResource("quota");
  d.headers["h"] = {"v"};
  d.data = std::string("body");
  // The same object is translated twice, so a trans that moved its fields out, instead of leaving
  // them in place, would fail in the second round.
  for (bool isVlt : {false, true}) {
    TransResult t = d.trans(isVlt);
    EXPECT_EQ(t.params, (QueryParams{{"quota", ""}}));
    EXPECT_EQ(t.headers, (HeaderMap{{"h", {"v"}}}));
    // std::get throws if the body holds another alternative, so this checks the type of the body
    // as well as its text.
    EXPECT_EQ(std::get<std::string>(t.body), "body");
    EXPECT_FALSE(t.error);
  }
  // With nothing set, the body must be the empty alternative and not an empty string.
  TransResult empty = defaultSerializable().trans(true);
  EXPECT_TRUE(empty.params.empty() && empty.headers.empty());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(empty.body));
}

}  // namespace
}  // namespace orvex::vltclient
