#include "storagetool/ratelimit/rate_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "storagetool/ratelimit/rate_limit_reader.h"

namespace orvex::storagetool::ratelimit {
namespace {

TEST(RateLimiterTest, TokensComeInWholeSeconds) {
  int64_t clock = 1000;
  RateLimiter limiter(102400, 10240, {.nowSeconds = [&] { return clock; }});
  EXPECT_EQ(limiter.Acquire(8192), 10) << "nothing refilled within the first second";
  ++clock;
  EXPECT_EQ(limiter.Acquire(8192), 0);
  EXPECT_EQ(limiter.Acquire(2048), 0) << "2048 tokens were left";
  EXPECT_EQ(limiter.Acquire(1), 10) << "a deficit below one second's rate waits 10 ms";
  EXPECT_EQ(limiter.Acquire(30000), 2001) << "two whole seconds missing";
}

TEST(RateLimiterTest, AnIdleSpellFillsUpToTheCapacity) {
  int64_t clock = 0;
  RateLimiter limiter(20000, 10000, {.nowSeconds = [&] { return clock; }});
  clock = 100;
  EXPECT_EQ(limiter.Acquire(20000), 0);
  EXPECT_GT(limiter.Acquire(1), 0);
}

// Gives at most `chunk` bytes per read, as the buffered file reader gives
// its buffer whatever the caller asked for.
class ChunkedReader : public vltclient::BodyReader {
 public:
  ChunkedReader(size_t size, size_t chunk) : left_(size), chunk_(chunk) {}
  vltclient::Result<size_t> Read(char* buf, size_t n) override {
    const size_t got = std::min({n, chunk_, left_});
    std::fill_n(buf, got, 'x');
    left_ -= got;
    return got;
  }

 private:
  size_t left_, chunk_;
};

// A clock in milliseconds that only the limiter's pauses move.
struct FakeTime {
  int64_t ms = 0;
  int sleeps = 0;
  RateLimiter::Timing timing() {
    return {.nowSeconds = [this] { return ms / 1000; },
            .sleepMs = [this](int64_t pause) {
              ms += pause;
              ++sleeps;
            }};
  }
};

size_t ReadAll(RateLimitReader& reader, size_t bufferSize) {
  std::string buf(bufferSize, '\0');
  size_t total = 0;
  for (size_t got; (got = reader.Read(buf.data(), buf.size()).value()) > 0;) total += got;
  return total;
}

TEST(RateLimitReaderTest, NTokensLetNBytesThroughWhateverTheReadsReturn) {
  constexpr size_t kTokens = 102400;
  for (size_t chunk : {size_t(8192), size_t(1000), size_t(65536)}) {
    FakeTime time;
    auto limiter = std::make_shared<RateLimiter>(kTokens, 10240, time.timing());
    time.ms = 100000;  // an idle spell fills the bucket
    RateLimitReader reader(std::make_shared<ChunkedReader>(kTokens, chunk), limiter);
    EXPECT_EQ(ReadAll(reader, 65536), kTokens) << chunk;
    EXPECT_EQ(time.sleeps, 0) << "the bucket held every byte read, chunk " << chunk;
    EXPECT_GT(limiter->Acquire(1), 0) << "and nothing more, chunk " << chunk;
  }
}

// 8 KiB reads under 64 KiB asks pass at the rate, not at an eighth of it.
TEST(RateLimitReaderTest, SmallReadsPassAtTheRate) {
  constexpr int64_t kRate = 10240;
  constexpr size_t kBytes = 1 << 20;
  FakeTime time;
  auto limiter = std::make_shared<RateLimiter>(10 * kRate, kRate, time.timing());
  RateLimitReader reader(std::make_shared<ChunkedReader>(kBytes, 8192), limiter);
  EXPECT_EQ(ReadAll(reader, 65536), kBytes);
  EXPECT_NEAR(double(time.ms) / 1000, double(kBytes) / kRate, 1.0);
}

// A capacity below the reader's buffer must not stall the transfer: tokens
// for the whole buffer could never be granted.
TEST(RateLimitReaderTest, ABufferBeyondTheCapacityIsReadInPart) {
  int64_t clock = 0;
  auto limiter = std::make_shared<RateLimiter>(100, 100, RateLimiter::Timing{.nowSeconds = [&] { return clock++; }});
  RateLimitReader reader(std::make_shared<vltclient::StringReader>(std::string(250, 'x')), limiter);
  std::string buf(1000, '\0');
  size_t total = 0;
  for (size_t got; (got = reader.Read(buf.data(), buf.size()).value()) > 0;) {
    EXPECT_LE(got, 100u);
    total += got;
  }
  EXPECT_EQ(total, 250u);
  limiter->Wait(5000);  // charged the capacity: returns
}

}  // namespace
}  // namespace orvex::storagetool::ratelimit
