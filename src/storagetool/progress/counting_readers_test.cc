/*
 * Checks the counting readers over in-memory strings: the bound, the MD5, and how counters and bar
 * follow a read and a rewind. CountingBar takes the place of a drawn bar and sums what it is sent,
 * negative amounts included.
 */
#include "storagetool/progress/counting_readers.h"

#include <gtest/gtest.h>

#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {
namespace {

class CountingBar : public NilSingleBarChan {
 public:
  // The reader reports through Send64 alone, so Send can stay a no-op.
  void Send64(int64_t n) override { total += n; }
  int64_t total = 0;
};

// Reads through `r` in chunks of `chunk` bytes until the end.
std::string Drain(vltclient::BodyReader& r, size_t chunk) {
  std::string out, buf(chunk, '\0');
  for (;;) {
    auto n = r.Read(buf.data(), buf.size());
    // An error ends the loop just like the end of the data, so callers compare the text they got.
    if (!n || *n == 0) return out;
    out.append(buf.data(), *n);
  }
}

TEST(CountingReadersTest, BoundAndChecksum) {
  auto inner = std::make_shared<vltclient::StringReader>("0123456789abcdef");
  CheckSumReader r(inner, 10, true);
  // Sixteen bytes in, ten out: the MD5 checked below is that of the ten delivered bytes, in two
  // encodings.
  EXPECT_EQ(Drain(r, 4), "0123456789");
  EXPECT_EQ(r.HexMd5(), "781e5e245d69b566979b86e28d23f2c7");
  EXPECT_EQ(r.Base64Md5(), "eB5eJF1ptWaXm4bijSPyxw==");
  CheckSumReader none(std::make_shared<vltclient::StringReader>("x"), 0, false);
  EXPECT_EQ(Drain(none, 4), "");
  EXPECT_EQ(none.HexMd5(), "");
}

TEST(CountingReadersTest, RewindTakesTheCountedBytesBack) {
  Context counters;
  CountingBar bar;
  // The -1 sets no bound, as the full text read after the rewind shows.
  SingleProgressReader r(std::make_shared<vltclient::StringReader>("hello world"), -1, true, &bar, counters);
  char buf[5];
  ASSERT_EQ(*r.Read(buf, 5), 5u);
  EXPECT_EQ(counters.EffectiveStream, 5);
  EXPECT_EQ(bar.total, 5);
  ASSERT_TRUE(r.Rewind());
  EXPECT_EQ(counters.EffectiveStream, 0);
  EXPECT_EQ(counters.FinishedStream, 0);
  EXPECT_EQ(bar.total, 0);
  EXPECT_EQ(Drain(r, 3), "hello world");
  EXPECT_EQ(r.HexMd5(), "5eb63bbbe01eeed093cb22bb8f5acdc3") << "the MD5 covers only what followed the rewind";
}

class OneWayReader : public vltclient::BodyReader {
 public:
  // Leaves Rewindable and Rewind to the base class, whose answer the next test relies on.
  vltclient::Result<size_t> Read(char*, size_t) override { return size_t(0); }
};

TEST(CountingReadersTest, AReaderThatCannotRewind) {
  Context counters;
  SingleProgressReader r(std::make_shared<OneWayReader>(), -1, false, nullptr, counters);
  auto e = r.Rewind();
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().Message(), "UnsupportResetError");
}

}  // namespace
}  // namespace orvex::storagetool::progress
