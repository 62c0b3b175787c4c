/*
 * Runs the decoder over complete strings and checks the decoded text, the error or the number of
 * bytes left over. A helper feeds the input in steps of a chosen size and turns each outcome into
 * one string, which the tests compare.
 */
#include "chunked.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::s3floor {
namespace {

// Decodes `in` fed `step` bytes at a time; the decoded text, or the error's message.
std::string Decode(const std::string& in, std::size_t step, std::size_t* rest = nullptr) {
  ChunkedDecoder d;
  std::string out;
  std::size_t at = 0;
  while (at < in.size() && !d.Done()) {
    std::vector<std::string_view> spans;
    auto taken = d.Feed(std::string_view(in).substr(at, step), spans);
    if (!taken) return "error: " + taken.error().message;
    for (auto s : spans) out.append(s);
    // Advances by what was taken, not by the step: the decoder stops early where the body ends.
    at += *taken;
  }
  if (!d.Done()) return "incomplete: " + out;
  if (rest) *rest = in.size() - at;
  return out;
}

TEST(ChunkedDecoder, DecodesWholeOrByteByByte) {
  struct Case {
    std::string in, want;
  };
  const std::string sig = ";chunk-signature=" + std::string(64, 'f');
  for (const Case& c : {
           Case{"5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world"},
           Case{"A; name=value\r\n0123456789\r\n0\r\n\r\n", "0123456789"},
           // aws-chunked: signatures as extensions, a checksum as trailer.
           Case{"3" + sig + "\r\nabc\r\n0" + sig + "\r\n\r\n", "abc"},
           Case{"3\r\nabc\r\n0\r\nx-amz-checksum-crc32:AAAAAA==\r\nx-amz-trailer-signature:00\r\n\r\n", "abc"},
           Case{"0\r\n\r\n", ""},
       }) {
    EXPECT_EQ(Decode(c.in, c.in.size()), c.want) << c.in;
    // Steps of one byte split each CRLF, size and extension across calls, so this run depends on
    // the state kept between them.
    EXPECT_EQ(Decode(c.in, 1), c.want) << c.in;
  }
}

TEST(ChunkedDecoder, LeavesWhatFollowsTheBody) {
  std::size_t rest = 0;
  EXPECT_EQ(Decode("2\r\nab\r\n0\r\n\r\nGET / HTTP/1.1\r\n", 1000, &rest), "ab");
  EXPECT_EQ(rest, std::string("GET / HTTP/1.1\r\n").size());
}

TEST(ChunkedDecoder, RefusesMalformedFrames) {
  // Among these are 6 bytes of data under a size of 5, a bare LF after a size, a size of 16 digits
  // where 15 is the limit, and an extension longer than a size line may be.
  for (const std::string& in : std::vector<std::string>{"\r\n", "x\r\n", "5\r\nhello!\r\n0\r\n\r\n", "5\r\nhelloXY", "5\nhello\r\n0\r\n\r\n",
                         "1000000000000000\r\n", "3\r\nabc\r\n0\r\nbad\n\r\n",
                         "1;" + std::string(5000, 'e') + "\r\n"}) {
    EXPECT_TRUE(Decode(in, in.size()).starts_with("error: ")) << in.substr(0, 40);
  }
}

TEST(ChunkedDecoder, IsIncompleteUntilTheLastChunkAndBlankLine) {
  EXPECT_EQ(Decode("5\r\nhello\r\n", 100), "incomplete: hello");
  // The line with size 0 does not end the body by itself: the blank line is still due.
  EXPECT_EQ(Decode("5\r\nhello\r\n0\r\n", 100), "incomplete: hello");
}

}  // namespace
}  // namespace orvex::s3floor
