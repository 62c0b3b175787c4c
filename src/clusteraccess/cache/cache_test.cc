#include "clusteraccess/cache/cache.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvex::clusteraccess::cache {
namespace {

using namespace std::chrono_literals;

struct FakeClock {
  int64_t now = 1'000'000'000;
  Clock Fn() {
    return [this] { return now; };
  }
};

TEST(CacheTest, ExpiryFollowsTheDurationRules) {
  FakeClock clock;
  Cache c(10s, 0s, {}, clock.Fn());
  c.Set("default", 1, kDefaultExpiration);
  c.Set("never", 2, kNoExpiration);
  c.Set("short", 3, 5s);
  EXPECT_EQ(c.GetExpiration("default"), clock.now + std::chrono::nanoseconds(10s).count());
  EXPECT_EQ(c.GetExpiration("never"), 0);

  clock.now += std::chrono::nanoseconds(5s).count();  // exactly at the expiry: still found
  EXPECT_TRUE(c.Get("short").has_value());
  clock.now += 1;
  EXPECT_FALSE(c.Get("short").has_value());
  EXPECT_EQ(c.ItemCount(), 3u) << "an expired item stays until removed";
  c.DeleteExpired();
  EXPECT_EQ(c.ItemCount(), 2u);
  clock.now += std::chrono::nanoseconds(10s).count();
  EXPECT_FALSE(c.Get("default").has_value());
  EXPECT_EQ(std::any_cast<int>(*c.Get("never")), 2);
}

TEST(CacheTest, DefaultZeroNeverExpiresAndSetReplaces) {
  FakeClock clock;
  Cache c(0s, 0s, {}, clock.Fn());
  c.SetDefault("k", std::string("a"));
  EXPECT_EQ(c.GetExpiration("k"), 0);
  c.Set("k", std::string("b"), 1s);
  EXPECT_EQ(std::any_cast<std::string>(*c.Get("k")), "b");
  EXPECT_EQ(c.GetExpiration("k"), clock.now + std::chrono::nanoseconds(1s).count());
  EXPECT_FALSE(c.HasCleaner());
  c.Delete("k");
  EXPECT_FALSE(c.Get("k").has_value());
  c.Set("x", 1, 0s);
  c.Flush();
  EXPECT_EQ(c.ItemCount(), 0u);
}

TEST(CacheTest, CleanerRemovesExpiredItemsAndStopsWithTheCache) {
  auto c = std::make_unique<Cache>(1ns, 1ms);
  ASSERT_TRUE(c->HasCleaner());
  c->SetDefault("gone", 1);
  for (int i = 0; i < 2000 && c->ItemCount() != 0; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(c->ItemCount(), 0u);
  c.reset();  // joins the cleaner; hangs here if it never stops
}

}  // namespace
}  // namespace orvex::clusteraccess::cache
