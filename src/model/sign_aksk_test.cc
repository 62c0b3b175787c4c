/*
 * Checks the signing steps one by one and a full signature against a known value. The fixture pins
 * the clock, since the date is part of what is signed and a moving one would change the signature
 * each run. Table-driven cases cover the path, the query and the date handling.
 */
#include "model/sign_aksk.h"

#include <gtest/gtest.h>

namespace orvex::model {
namespace {

// 2024-01-02 03:04:05 UTC.
std::chrono::system_clock::time_point fixedNow() { return std::chrono::system_clock::from_time_t(1704164645); }

class SignAkSkTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSignClock(&fixedNow); }
  // The clock is shared by the whole process, so it is put back for tests that run later.
  void TearDown() override { SetSignClock(nullptr); }

  static HttpRequest request(std::string method, std::string url, std::string body = {}) {
    auto r = NewHttpRequest(std::move(method), url, std::move(body));
    EXPECT_TRUE(r) << url;
    return *r;
  }
};

// The expected value was computed independently (python hmac/hashlib) from
// the algorithm.
TEST_F(SignAkSkTest, SignsLikeTheReferenceAndSendsWhatItSigned) {
  // The URL mixes escapes, a repeated name, a parameter without a value and a "+", which is read
  // as a blank and leaves as "%20".
  auto req = request("POST", "https://svc.example.com/v1/a%20b/%C3%BC?b=2&a=1&a=0&flag&s=x+y", R"({"k":"v"})");
  req.headers.Add("Content-Type", "application/json");
  req.headers.Add("X-Project-Id", "p1");
  // Two spellings of one header must end up under a single signed name, with both values kept.
  req.headers.Add("x-multi", "b");
  req.headers.Add("X-Multi", " a ");
  Signer signer{"AKTEST", "SKsecret"};
  ASSERT_TRUE(signer.Sign(req));
  EXPECT_EQ(req.headers.Get("X-Sdk-Date"), "20240102T030405Z");
  EXPECT_EQ(req.headers.Get("Authorization"),
            "SDK-HMAC-SHA256 Access=AKTEST, SignedHeaders=content-type;x-multi;x-project-id;x-sdk-date, "
            "Signature=d5f942bdecea64cd063faaa13e8bd4dc8afe95dc8fa271370c2170c2bc31edf6");
  EXPECT_EQ(req.url.rawQuery, "a=0&a=1&b=2&flag=&s=x%20y");
  // Sent in signed order; the blank of " a " is only trimmed for signing.
  EXPECT_EQ(req.headers.Values("X-Multi"), (std::vector<std::string>{" a ", "b"}));
}

// Covers the appended slash, which is not doubled when one is there, and escaping by byte: the two
// bytes of "\xC3\xBC" become "%C3%BC".
TEST_F(SignAkSkTest, CanonicalPath) {
  struct Case {
    const char* path;
    const char* canonical;
  } cases[] = {
      {"", "/"},
      {"/", "/"},
      {"/v1/servers", "/v1/servers/"},
      {"/v1/servers/", "/v1/servers/"},
      {"/a b", "/a%20b/"},
      {"/\xC3\xBC", "/%C3%BC/"},
      {"/a+b/c:d@e", "/a%2Bb/c%3Ad%40e/"},
      {"/-._~", "/-._~/"},
  };
  for (const auto& c : cases) EXPECT_EQ(canonicalURL(c.path), c.canonical) << c.path;
}

// Values are decoded and escaped again, so "%7E" turns into a plain "~" and "%2a" gains upper-case
// digits. Equal pairs such as "e=&e=" are both kept.
TEST_F(SignAkSkTest, CanonicalQueryReplacesTheSentQuery) {
  struct Case {
    const char* raw;
    const char* canonical;
  } cases[] = {
      {"b=2&a=1&a=0", "a=0&a=1&b=2"},
      {"flag", "flag="},
      {"s=x+y", "s=x%20y"},
      {"k=%7E%2a", "k=~%2A"},
      {"", ""},
      {"e=&e=", "e=&e="},
      {"B=1&a=2", "B=1&a=2"},
  };
  for (const auto& c : cases) {
    HttpRequest req = request("GET", std::string("https://h/p?") + c.raw);
    EXPECT_EQ(canonicalQueryString(req), c.canonical) << c.raw;
    EXPECT_EQ(req.url.rawQuery, c.canonical) << c.raw;
  }
}

TEST_F(SignAkSkTest, EveryHeaderIsSignedInLowerCase) {
  auto req = request("GET", "https://h.example:8443/p");
  req.headers.Add("X-UPPER", "1");
  req.headers.Add("Cookie", "a=1");
  req.headers.Add("Host", "spoofed");
  Signer signer{"AK", "SK"};
  ASSERT_TRUE(signer.Sign(req));
  // Read after signing, so authorization is in this list; it is missing from SignedHeaders below
  // because Sign sets it after gathering the names.
  EXPECT_EQ(getRequestHeaders(req),
            (std::vector<std::string>{"authorization", "cookie", "host", "x-sdk-date", "x-upper"}));
  std::string auth = req.headers.Get("Authorization");
  // The closing comma pins x-upper as the last signed name.
  EXPECT_NE(auth.find("SignedHeaders=cookie;host;x-sdk-date;x-upper,"), std::string::npos) << auth;
  // "host" is signed with the URL's host, not the header entry.
  HttpRequest again = request("GET", "https://h.example:8443/p");
  again.headers.Add("Host", "spoofed");
  // The port stays part of the signed host.
  EXPECT_EQ(canonicalLowerHeaders(again, {"host"}), "host:h.example:8443\n");
}

TEST_F(SignAkSkTest, PayloadDigest) {
  // No body is given, so the expected text is the SHA-256 of zero bytes.
  auto empty = request("GET", "https://h/p");
  EXPECT_EQ(canonicalBody(empty), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  auto given = request("PUT", "https://h/p", "ignored");
  given.headers.Add("X-Sdk-Content-Sha256", "UNSIGNED-PAYLOAD");
  EXPECT_EQ(canonicalBody(given), "UNSIGNED-PAYLOAD");
}

// The bad dates fail at different checks: "2023-05-05" on length, "20231305T101010Z" on month 13,
// and "20230230T101010Z" on a day February lacks.
TEST_F(SignAkSkTest, KeepsAParseableDateAndReplacesABadOne) {
  struct Case {
    const char* given;
    const char* used;
  } cases[] = {
      {"20230505T101010Z", "20230505T101010Z"},
      {"2023-05-05", "20240102T030405Z"},
      {"20231305T101010Z", "20240102T030405Z"},
      {"20230230T101010Z", "20240102T030405Z"},
  };
  for (const auto& c : cases) {
    auto req = request("GET", "https://h/p");
    req.headers.Add("X-Sdk-Date", c.given);
    Signer signer{"AK", "SK"};
    ASSERT_TRUE(signer.Sign(req));
    // Comparing the full list of values shows that a bad date is replaced, not joined by a second
    // one.
    EXPECT_EQ(req.headers.Values("X-Sdk-Date"), (std::vector<std::string>{c.used})) << c.given;
  }
}

// Needs no fixture, as neither function reads the clock. 29 February parses in 2024 and is refused
// in 2023.
TEST(SignTimeTest, FormatsUtc) {
  EXPECT_EQ(FormatSignTime(std::chrono::system_clock::from_time_t(0)), "19700101T000000Z");
  auto t = ParseSignTime("20240229T235959Z");
  ASSERT_TRUE(t);
  EXPECT_EQ(FormatSignTime(*t), "20240229T235959Z");
  EXPECT_FALSE(ParseSignTime("20230229T000000Z"));
}

}  // namespace
}  // namespace orvex::model
