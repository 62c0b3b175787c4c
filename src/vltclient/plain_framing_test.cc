/*
 * Tests the body framing without sockets. framingOf builds a framing from a method, status and
 * headers, and bodyOf plays the connection: it feeds the wire bytes in two parts, collects the
 * body and reports a failure as text. The table test runs its cases through both at every split
 * point, while the other tests look at the framing itself: reuse of the connection, replies
 * without a body and refused lengths.
 */
#include "vltclient/plain_framing.h"

#include <string>

#include <gtest/gtest.h>

namespace orvex::vltclient::plain {
namespace {

// Feeds `wire` to the framing with the input cut at `cut` (the bytes after it
// arrive later, as a second receive), as the connection's buffer does: what
// is not taken stays for the next call. Returns the body, or the failure's
// text; `rest` gets the bytes left after the body's end.
std::string bodyOf(BodyFraming f, const std::string& wire, size_t cut, bool closes, std::string* rest = nullptr) {
  std::string body, window;
  size_t fed = 0;
  // `upto` is an offset into the wire, not a count, so feed(wire.size()) delivers whatever has not
  // arrived yet.
  auto feed = [&](size_t upto) {
    window.append(wire, fed, upto - fed);
    fed = upto;
  };
  feed(cut);
  while (!f.Done()) {
    auto step = f.Next(window);
    if (!step) return "error: " + step.error().Message();
    // The append has to come before the erase, because step->data is a view into `window`.
    body.append(step->data);
    window.erase(0, step->used);
    // Any progress earns another Next on what is left. Only a step that takes nothing moves on to
    // the second receive, and after that to the close.
    if (step->used > 0 || f.Done()) continue;
    if (fed < wire.size()) {
      feed(wire.size());
      continue;
    }
    // An open connection with no more bytes would wait forever; the returned text makes such a
    // case fail instead of looping.
    if (!closes) return "stalled: " + body;
    if (auto end = f.AtClose(); !end) return "error: " + end.error().Message();
  }
  // Bytes past the end may sit in the window or still be unfed. For "okHTTP/1.1" split at 2 the
  // window is empty and "HTTP/1.1" comes from the wire; split at 10, all of it comes from the
  // window.
  if (rest != nullptr) *rest = window + wire.substr(fed);
  return body;
}

// A failed Of is recorded without stopping the test, and the default framing returned in its place
// is already Done.
BodyFraming framingOf(std::string_view method, int code, const HeaderMap& headers) {
  auto f = BodyFraming::Of(method, code, headers);
  EXPECT_TRUE(f.has_value());
  return f.value_or(BodyFraming{});
}

// Every case gives the same body wherever the bytes are split between two
// receives.
TEST(BodyFraming, FindsTheBodysEndWhereverTheBytesAreSplit) {
  const HeaderMap chunked{{"Transfer-Encoding", {"chunked"}}};
  struct Case {
    const char* name;
    HeaderMap headers;
    std::string wire;
    bool closes;  // the connection ends after the bytes
    std::string body;
    std::string rest;  // bytes past the body's end
  } cases[] = {
      {"length", {{"Content-Length", {"5"}}}, "hello", false, "hello", ""},
      {"length with bytes after it", {{"content-length", {"2"}}}, "okHTTP/1.1", false, "ok", "HTTP/1.1"},
      {"zero length", {{"Content-Length", {"0"}}}, "", false, "", ""},
      {"repeated equal lengths", {{"Content-Length", {"3, 3", "3"}}}, "abc", false, "abc", ""},
      {"chunks", chunked, "5\r\nhello\r\n1;ext=1\r\n!\r\n0\r\n\r\n", false, "hello!", ""},
      {"chunks in capitals, bare line feeds", chunked, "A\nabcdefghij\n0\n\n", false, "abcdefghij", ""},
      {"chunks with trailers", chunked, "2\r\nok\r\n0\r\nx-sum: 1\r\nx-more: 2\r\n\r\nnext", false, "ok", "next"},
      {"chunked as the last coding", {{"Transfer-Encoding", {"gzip, chunked"}}}, "1\r\nz\r\n0\r\n\r\n", false, "z", ""},
      {"to the close", {}, "all of it", true, "all of it", ""},
      {"another coding last: to the close", {{"Transfer-Encoding", {"chunked, gzip"}}}, "1\r\nz", true, "1\r\nz", ""},
      {"cut inside the length", {{"Content-Length", {"10"}}}, "short", true,
       "error: transfer closed with 5 bytes remaining to read", ""},
      {"cut before the last chunk", chunked, "2\r\nok\r\n", true,
       "error: transfer closed with outstanding read data remaining", ""},
      {"cut inside the trailers", chunked, "0\r\nx-sum: 1\r\n", true,
       "error: transfer closed with outstanding read data remaining", ""},
      {"a size that is not hex", chunked, "zz\r\nok\r\n0\r\n\r\n", false,
       "error: Illegal or missing hexadecimal sequence in chunked-encoding", ""},
      {"no line end after a chunk", chunked, "2\r\nokX\r\n0\r\n\r\n", false,
       "error: Illegal or missing hexadecimal sequence in chunked-encoding", ""},
      {"a size past 64 bits", chunked, "10000000000000000\r\n", false,
       "error: Illegal or missing hexadecimal sequence in chunked-encoding", ""},
  };
  for (const auto& c : cases) {
    // Both ends are included: at 0 the first receive is empty, and at the full size everything
    // arrives at once.
    for (size_t cut = 0; cut <= c.wire.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + ", split at " + std::to_string(cut));
      std::string rest;
      const std::string body = bodyOf(framingOf("GET", 200, c.headers), c.wire, cut, c.closes, &rest);
      EXPECT_EQ(body, c.body);
      // On an error bodyOf returns before it sets `rest`, so there is nothing to compare.
      if (!body.starts_with("error: ")) {
        EXPECT_EQ(rest, c.rest);
      }
    }
  }
}

TEST(BodyFraming, TrustsTheConnectionAgainOnlyAfterAFramedBody) {
  struct Case {
    const char* name;
    HeaderMap headers;
    bool closes;
  } cases[] = {
      {"length", {{"Content-Length", {"2"}}}, false},
      {"chunks", {{"Transfer-Encoding", {"chunked"}}}, false},
      {"to the close", {}, true},
      {"chunks and a length", {{"Transfer-Encoding", {"chunked"}}, {"content-length", {"2"}}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Chunks beside a length still frame the body, yet closesAfter() is true, since another reader
    // could have ended that body elsewhere.
    EXPECT_EQ(framingOf("GET", 200, c.headers).closesAfter(), c.closes);
  }
}

TEST(BodyFraming, KnowsTheRepliesThatHaveNoBody) {
  // Each reply carries a length of 12, which must be ignored: the method or the status alone
  // decides that no body follows.
  const HeaderMap length{{"Content-Length", {"12"}}};
  struct Case {
    const char* method;
    int code;
  } cases[] = {{"HEAD", 200}, {"HEAD", 404}, {"GET", 204}, {"GET", 304}, {"GET", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.code));
    auto f = framingOf(c.method, c.code, length);
    EXPECT_TRUE(f.Done());
    EXPECT_EQ(f.mode(), BodyFraming::Mode::None);
  }
}

TEST(BodyFraming, RefusesALengthThatIsNotOneNumber) {
  // "1 2" fails because only the ends of an item are trimmed, and the last value because its 20
  // digits exceed the limit of 18.
  for (const char* value : {"", "-1", "12a", "0x10", "1 2", "99999999999999999999"}) {
    SCOPED_TRACE(value);
    auto f = BodyFraming::Of("GET", 200, {{"Content-Length", {value}}});
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().Kind(), ErrorKind::Transport);
  }
  // The two spellings are separate entries in the map, so this also checks that Of gathers the
  // values of both before comparing 3 with 4.
  auto differing = BodyFraming::Of("GET", 200, {{"Content-Length", {"3"}}, {"content-length", {"4"}}});
  ASSERT_FALSE(differing.has_value());
  EXPECT_EQ(differing.error().Message(), "Conflicting Content-Length values in the reply");
}

}  // namespace
}  // namespace orvex::vltclient::plain
