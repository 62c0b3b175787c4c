/*
 * Feeds literal request heads to ParseHead and checks the bytes taken, the fields filled in, and
 * the status of each refusal. The cases cover complete, incomplete, ambiguous and oversized heads.
 */
#include "http_head.h"

#include <gtest/gtest.h>

#include <string>

namespace orvex::s3floor {
namespace {

TEST(ParseHead, ReadsLineFieldsAndFraming) {
  // The leading CRLF is an empty line to skip, and "hello" is body that must stay untaken; hence
  // the size less 5 below.
  const std::string raw =
      "\r\nPUT /b/k?uploads HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nX-Amz-Meta-A:  v \r\n"
      "Expect: 100-continue\r\n\r\nhello";
  RequestHead head;
  auto taken = ParseHead(raw, head);
  ASSERT_TRUE(taken.has_value()) << taken.error().message;
  EXPECT_EQ(*taken, raw.size() - 5);
  EXPECT_EQ(head.method, "PUT");
  EXPECT_EQ(head.target, "/b/k?uploads");
  EXPECT_EQ(head.framing, Framing::Length);
  EXPECT_EQ(head.contentLength, 5u);
  EXPECT_TRUE(head.keepAlive);
  EXPECT_TRUE(head.expectContinue);
  // The name was sent in mixed case and the value with spaces around it, so this checks both
  // lowering and trimming.
  ASSERT_NE(head.Field("x-amz-meta-a"), nullptr);
  EXPECT_EQ(*head.Field("x-amz-meta-a"), "v");
}

TEST(ParseHead, WaitsForTheBlankLine) {
  RequestHead head;
  // The last input stops one byte short of the blank line. An incomplete head is a success with 0
  // bytes, not an error.
  for (std::string raw : {"", "GET / HTTP/1.1\r\n", "GET / HTTP/1.1\r\nHost: x\r\n\r"}) {
    auto taken = ParseHead(raw, head);
    ASSERT_TRUE(taken.has_value()) << raw;
    EXPECT_EQ(*taken, 0u) << raw;
  }
}

TEST(ParseHead, KeepAliveByVersionAndConnection) {
  struct Case {
    std::string fields;
    std::string version;
    bool keepAlive;
  };
  // "TE, Close" checks that the option is found inside a list and in any case.
  for (const Case& c : {Case{"", "HTTP/1.1", true}, Case{"Connection: close\r\n", "HTTP/1.1", false},
                        Case{"Connection: TE, Close\r\n", "HTTP/1.1", false}, Case{"", "HTTP/1.0", false},
                        Case{"Connection: keep-alive\r\n", "HTTP/1.0", true}}) {
    RequestHead head;
    // Each non-empty `fields` brings its own CRLF, so the last one here makes the blank line.
    auto taken = ParseHead("GET / " + c.version + "\r\n" + c.fields + "\r\n", head);
    ASSERT_TRUE(taken.has_value()) << c.fields;
    EXPECT_EQ(head.keepAlive, c.keepAlive) << c.version << " " << c.fields;
  }
}

TEST(ParseHead, ChunkedFraming) {
  RequestHead head;
  ASSERT_TRUE(ParseHead("PUT /b/k HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n", head).has_value());
  EXPECT_EQ(head.framing, Framing::Chunked);
}

TEST(ParseHead, RefusesWhatCouldBeReadTwoWays) {
  struct Case {
    std::string raw;
    int status;
  };
  // The value alone fills the limit, so the request line and name push the head over it. It is
  // tried with and without the ending blank line, as the two take different conditions in
  // ParseHead.
  const std::string big(kMaxHeadBytes, 'a');
  for (const Case& c : {
           Case{"GET / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
           Case{"GET / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n", 400},
           Case{"GET / HTTP/1.1\r\nContent-Length: -3\r\n\r\n", 400},
           Case{"GET / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
           Case{"GET / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", 501},
           Case{"GET / HTTP/1.1\r\nHost: a\r\n folded\r\n\r\n", 400},
           Case{"GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
           Case{"GET / HTTP/1.1\r\nHost: a\nX: b\r\n\r\n", 400},
           Case{"GET /  HTTP/1.1\r\n\r\n", 400},
           Case{"GET http://h/ HTTP/1.1\r\n\r\n", 400},
           Case{"GET / HTTP/2.0\r\n\r\n", 505},
           Case{"GET / HTTP/1.1\r\nExpect: something\r\n\r\n", 417},
           Case{"GET / HTTP/1.1\r\nX: " + big + "\r\n\r\n", 431},
           Case{"GET / HTTP/1.1\r\nX: " + big, 431},
       }) {
    RequestHead head;
    auto taken = ParseHead(c.raw, head);
    ASSERT_FALSE(taken.has_value()) << c.raw.substr(0, 80);
    EXPECT_EQ(taken.error().status, c.status) << c.raw.substr(0, 80);
    // Every refusal must close, or leftover bytes could be read as another request.
    EXPECT_TRUE(taken.error().closes);
  }
}

// The second name is in lower case, so both spellings must land on the same field.
TEST(ParseHead, SameContentLengthTwiceIsOne) {
  RequestHead head;
  ASSERT_TRUE(ParseHead("PUT /b/k HTTP/1.1\r\nContent-Length: 3\r\ncontent-length: 3\r\n\r\n", head).has_value());
  EXPECT_EQ(head.contentLength, 3u);
}

}  // namespace
}  // namespace orvex::s3floor
