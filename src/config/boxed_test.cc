#include "config/boxed.h"

#include <string>

#include <gtest/gtest.h>

namespace orvex::config {
namespace {

// Profiles are copied for display and merging: a copy must own its value.
TEST(BoxedTest, CopiesOwnTheirValueAndCompareByIt) {
  Boxed<std::string> a;
  EXPECT_FALSE(a);
  EXPECT_TRUE(a == std::nullopt);
  a.emplace("x");
  Boxed<std::string> b = a;
  *b += "y";
  EXPECT_EQ(*a, "x");
  EXPECT_EQ(*b, "xy");
  EXPECT_FALSE(a == b);
  b = a;
  EXPECT_TRUE(a == b);
  b = std::optional<std::string>();
  EXPECT_FALSE(b.has_value());
  b = std::optional<std::string>("z");
  EXPECT_EQ(b.optional(), std::optional<std::string>("z"));
  Boxed<std::string> moved = std::move(b);
  EXPECT_EQ(*moved, "z");
  a = std::nullopt;
  EXPECT_FALSE(a == moved);
  EXPECT_THROW(a.value(), std::bad_optional_access);
}

}  // namespace
}  // namespace orvex::config
