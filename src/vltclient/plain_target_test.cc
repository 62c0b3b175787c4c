/*
 * Pins which URLs ParseTarget takes and the exact bytes WriteRequestHead writes, each from a table
 * of cases run in one loop. The first table gives the expected fields of a URL that is taken; the
 * second runs its cases against one Target parsed beforehand. SCOPED_TRACE puts the case's URL or
 * name into a failure message.
 */
#include "vltclient/plain_target.h"

#include <string>

#include <gtest/gtest.h>

namespace orvex::vltclient::plain {
namespace {

TEST(PlainTarget, TakesAddressesAndLeavesTheRestToLibcurl) {
  // The defaults let a refused URL state just the URL and false; the loop moves on before it would
  // compare the other fields.
  struct Case {
    const char* url;
    bool taken;
    const char* address = "";
    uint16_t port = 0;
    const char* host = "";
    const char* path = "";
  } cases[] = {
      {"http://127.0.0.1:8080/b/k?uploadId=1", true, "127.0.0.1", 8080, "127.0.0.1:8080", "/b/k?uploadId=1"},
      {"http://10.0.0.1/b", true, "10.0.0.1", 80, "10.0.0.1", "/b"},
      {"http://10.0.0.1:80/b", true, "10.0.0.1", 80, "10.0.0.1", "/b"},
      {"http://10.0.0.1:9000", true, "10.0.0.1", 9000, "10.0.0.1:9000", "/"},
      {"http://10.0.0.1:9000?list-type=2", true, "10.0.0.1", 9000, "10.0.0.1:9000", "/?list-type=2"},
      {"http://[::1]:7480/b/%2Fk", true, "::1", 7480, "[::1]:7480", "/b/%2Fk"},
      {"http://[::1]/", true, "::1", 80, "[::1]", "/"},
      {"https://127.0.0.1/b", false},
      {"HTTP://127.0.0.1/b", false},
      {"http://storage.example/b", false},
      {"http://localhost:8080/b", false},
      {"http://user:pw@127.0.0.1/b", false},
      {"http://127.0.0.1:0/b", false},
      {"http://127.0.0.1:65536/b", false},
      {"http://127.0.0.1:/b", false},
      {"http://127.0.0.1:80x/b", false},
      {"http://[::1/b", false},
      {"http://[fe80::1%25eth0]/b", false},
      {"http://127.0.0.1/b/a key", false},
      {"http://127.0.0.1/b/k#part", false},
      {"http://127.0.0.1/b/\xc3\xa9", false},
      {"http:///b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto t = ParseTarget(c.url);
    // An ASSERT, as the fields below are read through the optional; a wrong answer here ends the
    // test.
    ASSERT_EQ(t.has_value(), c.taken);
    if (!t) continue;
    EXPECT_EQ(t->address, c.address);
    EXPECT_EQ(t->port, c.port);
    EXPECT_EQ(t->host, c.host);
    EXPECT_EQ(t->path, c.path);
  }
  EXPECT_NE(ParseTarget("http://127.0.0.1:1/")->key, ParseTarget("http://127.0.0.1:2/")->key);
}

// The same bytes libcurl writes for the request (the transport's reuse test
// holds both carriers to them on the wire).
TEST(PlainTarget, WritesTheRequestHead) {
  // Read without a check, so the URL has to be one ParseTarget takes. Port 8080 is not the default
  // and therefore shows in the Host line.
  const Target t = *ParseTarget("http://127.0.0.1:8080/b/k?acl");
  // HeaderMap sorts by the bytes of the name, capitals first, so an expected head lists
  // "Authorization", "X-Empty", "x-amz-meta-a" in that order.
  struct Case {
    const char* name;
    const char* method;
    HeaderMap headers;
    std::string head;
    int64_t bodyLength = -1;
  } cases[] = {
      {"no headers", "GET", {}, "GET /b/k?acl HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n\r\n"},
      {"a body's length last", "PUT", {{"x-amz-acl", {"private"}}},
       "PUT /b/k?acl HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nx-amz-acl: private\r\nContent-Length: 12\r\n\r\n", 12},
      {"an empty body", "POST", {}, "POST /b/k?acl HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nContent-Length: 0\r\n\r\n", 0},
      {"the caller's length", "PUT", {{"content-length", {"3"}}},
       "PUT /b/k?acl HTTP/1.1\r\nHost: 127.0.0.1:8080\r\ncontent-length: 3\r\n\r\n", 3},
      {"headers in order, values repeated, an empty one", "HEAD",
       {{"Authorization", {"AWS4 x"}}, {"X-Empty", {""}}, {"x-amz-meta-a", {"1", "2"}}},
       "HEAD /b/k?acl HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nAuthorization: AWS4 x\r\nX-Empty:\r\n"
       "x-amz-meta-a: 1\r\nx-amz-meta-a: 2\r\n\r\n"},
      {"the caller's host", "GET", {{"host", {"bucket.storage.example"}}, {"User-Agent", {"orvex"}}},
       "GET /b/k?acl HTTP/1.1\r\nHost: bucket.storage.example\r\nUser-Agent: orvex\r\n\r\n"},
  };
  // Starts with text and is reused for each case, so a writer that appended without emptying it
  // would fail from the first case on.
  std::string out = "left from before";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRequestHead(c.method, t, c.headers, c.bodyLength, out);
    EXPECT_EQ(out, c.head);
  }
}

}  // namespace
}  // namespace orvex::vltclient::plain
