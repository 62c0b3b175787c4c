#include "clusteraccess/aeswithkey/cipher.h"

#include <gtest/gtest.h>

namespace orvex::clusteraccess::aeswithkey {
namespace {

TEST(UnpaddingTest, LastByteAndTheOneItPointsAt) {
  struct Case {
    std::string data;
    std::string want;  // or the error
    bool ok;
  } cases[] = {
      {"abc\x01", "abc", true},
      {std::string("ab\x03\x09\x03", 5), "ab", true},  // the byte in between is not examined
      {std::string(16, '\x10'), "", true},
      {std::string("abc\x00", 4), "unpadding failed, pad number 0 is not correct.", false},
      {"abc\x11", "unpadding failed, pad number 17 is not correct.", false},
      {"abc\x02", "unpadding failed, data abnormal, maybe encrypted by other key.", false},
  };
  for (const Case& c : cases) {
    auto got = unpadding(c.data);
    ASSERT_EQ(got.has_value(), c.ok) << c.want;
    EXPECT_EQ(c.ok ? *got : got.error().Error(), c.want);
  }
}

}  // namespace
}  // namespace orvex::clusteraccess::aeswithkey
