// An in-memory store of values under text keys, each with its own expiry,
// behind one reader/writer lock, with an optional cleaner task that removes
// expired items at a fixed interval.
#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvex::clusteraccess::cache {

struct Item {
  std::any Object;
  int64_t Expiration = 0;  // Unix nanoseconds of the wall clock; 0: never expires
};

// Wall-clock "now" in Unix nanoseconds; tests replace it.
using Clock = std::function<int64_t()>;
int64_t UnixNanoNow();

// Duration of Set that means "the cache's default".
inline constexpr std::chrono::nanoseconds kDefaultExpiration{0};
// Duration of Set that means "never expires".
inline constexpr std::chrono::nanoseconds kNoExpiration{-1};

class Cache {
 public:
  // A cache over `items` (taken as the store). A default of 0 means items
  // never expire. An interval above 0 starts a cleaner task that calls
  // DeleteExpired every interval until the cache goes away.
  Cache(std::chrono::nanoseconds defaultExpiration, std::chrono::nanoseconds cleanupInterval,
        std::map<std::string, Item> items = {}, Clock clock = UnixNanoNow);
  ~Cache();
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  // Stores or replaces the item: 0 takes the default, a negative duration
  // never expires, a positive one expires that long after now.
  void Set(const std::string& key, std::any value, std::chrono::nanoseconds d);
  void SetDefault(const std::string& key, std::any value) { Set(key, std::move(value), kDefaultExpiration); }
  // The value, or none when missing or expired (an expired item stays stored).
  std::optional<std::any> Get(const std::string& key) const;
  // The item's expiry (0: never), or none when missing or expired.
  std::optional<int64_t> GetExpiration(const std::string& key) const;
  void Delete(const std::string& key);
  // Removes every item whose expiry lies before the time read on entry.
  void DeleteExpired();
  // Stored items, expired ones not yet removed included.
  size_t ItemCount() const;
  void Flush();
  bool HasCleaner() const;

 private:
  struct Inner;
  struct Cleaner;
  std::shared_ptr<Inner> inner_;
  std::unique_ptr<Cleaner> cleaner_;
};

}  // namespace orvex::clusteraccess::cache
