/*
 * Walks one name from free to taken to refused; the entry stays in the process-wide registry, so
 * another test needs a name of its own.
 */
#include "clusteraccess/gcrypto/registry.h"

#include <gtest/gtest.h>

namespace orvex::clusteraccess::gcrypto {
namespace {

TEST(GcryptoRegistryTest, NameTakenOnce) {
  auto factory = []() -> common::Result<std::unique_ptr<Engine>> { return nullptr; };
  EXPECT_FALSE(IsRegistered("test-engine"));
  ASSERT_TRUE(Register("test-engine", factory));
  EXPECT_TRUE(IsRegistered("test-engine"));
  EXPECT_EQ(Register("test-engine", factory).error().Error(), "engine already registered test-engine");
}

}  // namespace
}  // namespace orvex::clusteraccess::gcrypto
