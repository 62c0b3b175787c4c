#include "clusteraccess/region/region.h"

#include <gtest/gtest.h>

namespace orvex::clusteraccess::region {
namespace {

TEST(RegionTest, OnlyLettersDigitsAndHyphen) {
  for (std::string r : {"r1", "cn-north-4", "AP-1"}) EXPECT_TRUE(Validate(r)) << r;
  for (std::string r : {"other.example/", "r1.", "r 1", "r1/x", "r1?", "r1@evil", "é"}) {
    auto got = Validate(r);
    ASSERT_FALSE(got) << r;
    EXPECT_EQ(got.error().Error(), "invalid region \"" + r + "\": only letters, digits and \"-\" are allowed");
  }
  EXPECT_EQ(StsEndpoint("r1"), "https://sts.r1.ostrelsky.example");
  EXPECT_EQ(QkeEndpoint("r1"), "https://qke.r1.ostrelsky.example");
}

}  // namespace
}  // namespace orvex::clusteraccess::region
