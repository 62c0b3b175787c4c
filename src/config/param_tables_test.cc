#include "config/param_tables.h"

#include <gtest/gtest.h>

namespace orvex::config {
namespace {

// Each edition list against every main edition and the two partner editions
// the lists name; a list that forgets its partner shows up here.
TEST(EditionListsTest, EachListHoldsItsEditions) {
  struct Case {
    const char* station;
    bool dea, shortModes, sso, assumeRole, privacyExempt, storageTool, clusterCommands;
  } cases[] = {
      {"cn", true, true, true, true, false, true, true},
      {"intl", false, true, true, true, false, true, true},
      {"europe", false, false, false, false, false, false, false},
      {"cloud", false, false, false, false, false, false, false},
      {"lumen", false, true, true, false, false, true, false},
      {"quarry", false, false, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    SetStationForTest(c.station);
    EXPECT_EQ(InDeaChoiceStations(), c.dea) << c.station;
    EXPECT_EQ(InShortModeListStations(), c.shortModes) << c.station;
    EXPECT_EQ(InSsoStations(), c.sso) << c.station;
    EXPECT_EQ(InAssumeRoleStations(), c.assumeRole) << c.station;
    EXPECT_EQ(InPrivacyExemptStations(), c.privacyExempt) << c.station;
    EXPECT_EQ(InStorageToolStations(), c.storageTool) << c.station;
    EXPECT_EQ(InClusterCommandStations(), c.clusterCommands) << c.station;
  }
  SetStationForTest("");
}

}  // namespace
}  // namespace orvex::config
