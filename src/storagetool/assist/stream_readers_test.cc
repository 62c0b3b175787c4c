/*
 * Checks the copying reader and the digest helpers against known text: the data must reach the
 * writers whole although it is read in pieces, a writer's error must come out of Read, and the
 * digests must match fixed values.
 */
#include "storagetool/assist/stream_readers.h"

#include <gtest/gtest.h>

#include "storagetool/assist/digests.h"

namespace orvex::storagetool::assist {
namespace {

TEST(StreamReadersTest, CopiesToEveryWriterAndStopsAtTheFirstError) {
  std::string a, b;
  // The null writer in the middle has to be passed over, and the writer after it must still get
  // the data.
  MultiWritersReader r(std::make_shared<vltclient::StringReader>("hello"),
                       {[&](std::string_view s) -> vltclient::Result<void> { a += s; return {}; }, nullptr,
                        [&](std::string_view s) -> vltclient::Result<void> { b += s; return {}; }});
  // Shorter than the five bytes of "hello", so the text needs at least two reads.
  char buf[3];
  while (auto n = r.Read(buf, sizeof buf)) {
    // A read of 0 bytes is the end of the stream; an error ends the loop through its condition.
    if (*n == 0) break;
  }
  EXPECT_EQ(a, "hello");
  EXPECT_EQ(b, "hello");
  MultiWritersReader failing(std::make_shared<vltclient::StringReader>("x"),
                             {[](std::string_view) -> vltclient::Result<void> { return vltclient::FailClient("full"); }});
  auto got = failing.Read(buf, sizeof buf);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().Message(), "full");
}

TEST(StreamReadersTest, StreamDigests) {
  vltclient::StringReader md5("hello world"), sha("hello world");
  EXPECT_EQ(*Md5Reader(md5), "XrY7u+Ae7tCTyyK7j1rNww==");
  EXPECT_EQ(*Sha256Reader(sha), "b94d27b9934d3e08a52e52d7da7dabfac484efe37a5380ee9088f7ace2efcde9");
  EXPECT_EQ(HexMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
}  // namespace orvex::storagetool::assist
