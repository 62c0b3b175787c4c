#include "common/json_plain_bytes.h"

#include <string>

#include <gtest/gtest.h>

namespace orvex::common {
namespace {

bool InReadSet(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\' && c < 0x80; }
bool InRenderedSet(unsigned char c) { return InReadSet(c) && c != '<' && c != '>' && c != '&' && c != 0x7f; }

// Every byte value, in every place of texts shorter than a block, of one
// block, and across blocks, read from every start: the run ends where a
// byte at a time would end it.
TEST(JsonPlainBytesTest, EndsWhereAByteAtATimeEndsIt) {
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t length : {1, 2, 15, 16, 17, 31, 32, 33, 40}) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'x');
        text[at] = static_cast<char>(byte);
        for (size_t from : {size_t{0}, size_t{1}, at, length}) {
          if (from > length) continue;
          for (auto [set, in] : {std::pair{JsonPlainBytes::Read, &InReadSet},
                                 std::pair{JsonPlainBytes::Rendered, &InRenderedSet}}) {
            const size_t want = from <= at && !in(static_cast<unsigned char>(byte)) ? at : length;
            ASSERT_EQ(SkipJsonPlainBytes(text, from, set), want)
                << "byte " << byte << " at " << at << " of " << length << " from " << from;
          }
        }
      }
    }
  }
  EXPECT_EQ(SkipJsonPlainBytes("", 0, JsonPlainBytes::Read), 0u);
}

}  // namespace
}  // namespace orvex::common
