#include "model/body_reserve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

// The room made up front holds the whole announced body where it was made.
TEST(BodyReserve, RoomHoldsTheBodyInPlace) {
  for (std::string_view header : {"100", "5000000"}) {
    std::string body;
    ReserveBody(body, header);
    const std::size_t size = BodyReserve(header);
    ASSERT_GE(body.capacity(), size) << header;
    const char* room = body.data();
    for (std::size_t i = 0; i < size; i += 4096) body.append(std::min<std::size_t>(4096, size - i), 'x');
    EXPECT_EQ(body.data(), room) << header;
    EXPECT_EQ(body, std::string(size, 'x')) << header;
  }
}

}  // namespace
}  // namespace orvex::model
