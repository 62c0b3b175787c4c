#include "model/body_reserve.h"

#include <gtest/gtest.h>

namespace orvex::model {
namespace {

TEST(BodyReserve, AnnouncedSizeWithinTheBound) {
  struct Case {
    std::string_view header;
    std::size_t want;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"1048576", 1048576},
      {"268435456", kMaxBodyReserve},
      // A lying or broken header gets the bound at most, or nothing.
      {"99999999999999", kMaxBodyReserve},
      {"999999999999999999999999", 0},  // beyond 64 bits
      {"-1", 0},
      {"12abc", 0},
      {" 12", 0},
      {"1,2", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BodyReserve(c.header), c.want) << "'" << c.header << "'";
}

}  // namespace
}  // namespace orvex::model
