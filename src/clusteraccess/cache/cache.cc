#include "clusteraccess/cache/cache.h"

#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace orvex::clusteraccess::cache {

int64_t UnixNanoNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct Cache::Inner {
  std::chrono::nanoseconds defaultExpiration;
  std::map<std::string, Item> items;
  mutable std::shared_mutex lock;
  Clock clock;

  bool Expired(const Item& item, int64_t now) const { return item.Expiration > 0 && item.Expiration < now; }

  void DeleteExpired() {
    const int64_t now = clock();
    std::unique_lock guard(lock);
    std::erase_if(items, [&](const auto& e) { return Expired(e.second, now); });
  }
};

// The cleaner task holds only the inner store, so it never keeps the handle
// alive; the handle's destructor stops and joins it.
struct Cache::Cleaner {
  std::mutex mu;
  std::condition_variable cv;
  bool stop = false;
  std::thread task;

  Cleaner(std::shared_ptr<Inner> inner, std::chrono::nanoseconds interval) {
    task = std::thread([this, inner, interval] {
      std::unique_lock guard(mu);
      while (!cv.wait_for(guard, interval, [this] { return stop; })) {
        guard.unlock();
        inner->DeleteExpired();
        guard.lock();
      }
    });
  }
  ~Cleaner() {
    {
      std::lock_guard guard(mu);
      stop = true;
    }
    cv.notify_all();
    task.join();
  }
};

Cache::Cache(std::chrono::nanoseconds defaultExpiration, std::chrono::nanoseconds cleanupInterval,
             std::map<std::string, Item> items, Clock clock)
    : inner_(std::make_shared<Inner>()) {
  inner_->defaultExpiration = defaultExpiration == std::chrono::nanoseconds{0} ? kNoExpiration : defaultExpiration;
  inner_->items = std::move(items);
  inner_->clock = std::move(clock);
  if (cleanupInterval > std::chrono::nanoseconds{0}) cleaner_ = std::make_unique<Cleaner>(inner_, cleanupInterval);
}

Cache::~Cache() = default;

void Cache::Set(const std::string& key, std::any value, std::chrono::nanoseconds d) {
  if (d == kDefaultExpiration) d = inner_->defaultExpiration;
  const int64_t expiration = d > std::chrono::nanoseconds{0} ? inner_->clock() + d.count() : 0;
  std::unique_lock guard(inner_->lock);
  inner_->items[key] = Item{std::move(value), expiration};
}

std::optional<std::any> Cache::Get(const std::string& key) const {
  std::shared_lock guard(inner_->lock);
  auto it = inner_->items.find(key);
  if (it == inner_->items.end() || inner_->Expired(it->second, inner_->clock())) return std::nullopt;
  return it->second.Object;
}

std::optional<int64_t> Cache::GetExpiration(const std::string& key) const {
  std::shared_lock guard(inner_->lock);
  auto it = inner_->items.find(key);
  if (it == inner_->items.end() || inner_->Expired(it->second, inner_->clock())) return std::nullopt;
  return it->second.Expiration;
}

void Cache::Delete(const std::string& key) {
  std::unique_lock guard(inner_->lock);
  inner_->items.erase(key);
}

void Cache::DeleteExpired() { inner_->DeleteExpired(); }

size_t Cache::ItemCount() const {
  std::shared_lock guard(inner_->lock);
  return inner_->items.size();
}

void Cache::Flush() {
  std::unique_lock guard(inner_->lock);
  inner_->items.clear();
}

bool Cache::HasCleaner() const { return cleaner_ != nullptr; }

}  // namespace orvex::clusteraccess::cache
