#include "storagetool/commands/transfers/compare_location.h"

#include <gtest/gtest.h>

#include "storagetool/commands/transfers/scripted_client_test_support.h"

namespace orvex::storagetool::commands::transfers {

namespace {

using vltclient::FakeReply;

FakeReply At(const std::string& region) {
  return {200, {}, "<LocationConstraint>" + region + "</LocationConstraint>"};
}
const FakeReply kDenied{403, {}, "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};

TEST(CompareLocationTest, OnlyTwoKnownDifferentLocationsStopTheMove) {
  const struct {
    const char* name;
    std::vector<FakeReply> replies;
    bool goesOn;
    size_t asked;
    std::string printed;
  } cases[] = {
      {"same region", {At("r1"), At("r1")}, true, 2, ""},
      {"two regions", {At("r1"), At("r2")}, false, 2,
       "Check the locations of two buckets failed, the location of source bucket [src] is [r1], the location of dest "
       "bucket [dst] is [r2]"},
      {"source unreadable: the destination is not asked", {kDenied}, true, 1, ""},
      {"destination unreadable", {At("r1"), kDenied}, true, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sender = std::make_shared<vltclient::FakeSender>();
    auto client = ScriptedClient(sender, c.replies);
    ASSERT_TRUE(client);
    testing::internal::CaptureStdout();
    const auto r = LocationsMatch(*client, "src", "dst", {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(r.has_value(), c.goesOn);
    if (!r) {
      EXPECT_EQ(r.error().Error(), c.printed);
      EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
    }
    EXPECT_EQ(sender->sent.size(), c.asked);
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
