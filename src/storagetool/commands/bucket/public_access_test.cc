/*
 * Runs the public access block parser over a table of typed values and compares either the four
 * settings or the complete error text. The rows also pin down the order of the parser's checks and
 * its treatment of repeated names, extra '=' signs and spaces after a comma.
 */
#include "storagetool/commands/bucket/public_access.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::commands::bucket {
namespace {

// Compared as a whole, so a change to the wording of the format message has to be made here too.
constexpr const char* kFormat =
    "Invalid args, the param can only set like public-access-block-configuration=\"BlockPublicAcls=true|false,"
    "IgnorePublicAcls=true|false,BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\".";

TEST(ParseBucketPublicAccessBlockConfig, SettingsAndRefusals) {
  struct Case {
    std::string value;
    std::string error;  // empty: accepted
    // Refused rows leave these out; they are then false and are not looked at.
    bool acls, ignore, policy, restrict;
  } cases[] = {
      {"BlockPublicAcls=TRUE", "", true, false, false, false},
      {"BlockPublicAcls=true,IgnorePublicAcls=false,BlockPublicPolicy=true,RestrictPublicBuckets=false", "", true,
       false, true, false},
      {"BlockPublicAcls=true=false", "", true, false, false, false},
      {"RestrictPublicBuckets=true,RestrictPublicBuckets=false", "", false, false, false, false},
      {"BlockPublicAcls=true, IgnorePublicAcls=true", kFormat},
      {"Foo=bar", "Invalid args, the value of Foo can only set true or false."},
      {"Foo=true", kFormat},
      {"BlockPublicAcls", kFormat},
      {"", kFormat},
      {"BlockPublicAcls=yes", "Invalid args, the value of BlockPublicAcls can only set true or false."},
      {"BlockPublicAcls=1", "Invalid args, the value of BlockPublicAcls can only set true or false."},
  };
  for (const auto& c : cases) {
    auto got = parseBucketPublicAccessBlockConfig(c.value);
    // A refused row ends with the message check, because a failed result holds no settings to
    // compare.
    if (!c.error.empty()) {
      ASSERT_FALSE(got) << c.value;
      EXPECT_EQ(got.error().Error(), c.error) << c.value;
      continue;
    }
    // ASSERT rather than EXPECT: the lines below dereference the result, which needs a value.
    ASSERT_TRUE(got) << c.value;
    EXPECT_EQ(got->BlockPublicAcls, c.acls) << c.value;
    EXPECT_EQ(got->IgnorePublicAcls, c.ignore) << c.value;
    EXPECT_EQ(got->BlockPublicPolicy, c.policy) << c.value;
    EXPECT_EQ(got->RestrictPublicBuckets, c.restrict) << c.value;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::bucket
