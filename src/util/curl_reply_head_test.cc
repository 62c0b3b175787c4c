/*
 * Checks how ReplyHeadReader follows whole replies, from a single block to 1xx answers and
 * trailers. Each case feeds its lines in order through gather, which folds the sorted lines into
 * one Gathered value to compare with the expected one.
 */
#include "util/curl_reply_head.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvex::util {
namespace {

// The head as a callback would gather it: the status of the last block, its
// fields and whether the head ended, after the lines in order.
struct Gathered {
  int code = 0;
  std::string status;
  std::vector<std::string> fields;
  bool done = false;
};

Gathered gather(const std::vector<std::string>& lines) {
  ReplyHeadReader reader;
  Gathered g;
  for (const std::string& l : lines) {
    // The pieces of `line` are views into `l`, so they are copied into strings before being kept.
    ReplyHeadLine line = reader.Read(l);
    if (line.kind == ReplyHeadLine::Kind::Status) {
      // A new status line throws away what the block before it left, so after "100 Continue" and
      // then "200 OK" only the 200 and its fields remain.
      g = Gathered{line.code, std::string(line.codeText) + "|" + std::string(line.reason), {}, false};
    } else if (line.kind == ReplyHeadLine::Kind::Field) {
      g.fields.push_back(std::string(line.name) + "=" + std::string(line.value));
    }
    // Read after each line, so a head without its closing blank line, as in the last case, ends
    // with false.
    g.done = reader.Done();
  }
  return g;
}

TEST(ReplyHeadReader, FollowsTheBlocksOfAReply) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Gathered want;
  } cases[] = {
      {"one block",
       {"HTTP/1.1 403 Forbidden\r\n", "x-amz-request-id:  r1 \r\n", "Content-Length: 0\r\n", "\r\n"},
       {403, "403|Forbidden", {"x-amz-request-id=r1", "Content-Length=0"}, true}},
      {"a 100 Continue first",
       {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "ETag: \"e\"\r\n", "\r\n"},
       {200, "200|OK", {"ETag=\"e\""}, true}},
      {"a 1xx block does not end the head", {"HTTP/1.1 100 Continue\r\n", "\r\n"}, {100, "100|Continue", {}, false}},
      {"no reason, HTTP/2", {"HTTP/2 204\r\n", "a: b\r\n", "\r\n"}, {204, "204|", {"a=b"}, true}},
      {"trailers after the head are not fields",
       {"HTTP/1.1 200 OK\r\n", "Trailer: x-sum\r\n", "\r\n", "x-sum: 1\r\n", "\r\n"},
       {200, "200|OK", {"Trailer=x-sum"}, true}},
      {"lines that are no field", {"HTTP/1.1 200 OK\r\n", "no colon\r\n", ": empty name\r\n"}, {200, "200|OK", {}, false}},
  };
  for (const auto& c : cases) {
    Gathered got = gather(c.lines);
    EXPECT_EQ(got.code, c.want.code) << c.name;
    EXPECT_EQ(got.status, c.want.status) << c.name;
    EXPECT_EQ(got.fields, c.want.fields) << c.name;
    EXPECT_EQ(got.done, c.want.done) << c.name;
  }
}

}  // namespace
}  // namespace orvex::util
