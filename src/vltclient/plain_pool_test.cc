#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "vltclient/plain_exchange.h"

namespace orvex::vltclient::plain {
namespace {

std::unique_ptr<Connection> connectionTo(const std::string& key) {
  auto c = std::make_unique<Connection>();
  c->key = key;
  c->user = std::this_thread::get_id();
  return c;
}

// An idle connection goes back out only to a request for its service, the
// calling thread's own first; the limits keep it out of the pool or drop it.
TEST(ConnectionPool, HandsOutIdleConnectionsWithinItsLimits) {
  ConnectionPool pool(2, true, 0);
  auto a = connectionTo("127.0.0.1 80");
  Connection* mine = a.get();
  pool.giveBack(std::move(a));
  EXPECT_EQ(pool.take("127.0.0.1 81"), nullptr) << "another service's";
  // Another thread's connection for the same service, given back later.
  std::thread([&] { pool.giveBack(connectionTo("127.0.0.1 80")); }).join();
  auto taken = pool.take("127.0.0.1 80");
  EXPECT_EQ(taken.get(), mine) << "the calling thread's own first";
  EXPECT_NE(pool.take("127.0.0.1 80"), nullptr) << "then another thread's";
  EXPECT_EQ(pool.take("127.0.0.1 80"), nullptr);

  pool.giveBack(connectionTo("k"));
  pool.giveBack(connectionTo("k"));
  pool.giveBack(connectionTo("k"));  // past the limit of two: dropped
  int held = 0;
  while (pool.take("k")) ++held;
  EXPECT_EQ(held, 2);

  pool.giveBack(connectionTo("k"));
  pool.closeIdle();
  EXPECT_EQ(pool.take("k"), nullptr);
  pool.close();
  pool.giveBack(connectionTo("k"));
  EXPECT_EQ(pool.take("k"), nullptr) << "a closed pool keeps nothing";

  ConnectionPool noKeepAlive(10, false, 0);
  noKeepAlive.giveBack(connectionTo("k"));
  EXPECT_EQ(noKeepAlive.take("k"), nullptr);
}

TEST(ConnectionPool, DropsAConnectionIdleLongerThanItsTimeOut) {
  ConnectionPool pool(10, true, 1);
  pool.giveBack(connectionTo("k"));
  EXPECT_NE(pool.take("k"), nullptr) << "idle for less than a second";
  pool.giveBack(connectionTo("k"));
  // The time-out itself is what is tested: it has to pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(pool.take("k"), nullptr);
}

}  // namespace
}  // namespace orvex::vltclient::plain
