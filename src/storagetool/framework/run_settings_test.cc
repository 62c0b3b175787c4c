#include "storagetool/framework/run_settings.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::framework {
namespace {

TEST(RunSettingsTest, AnAbsentConfigurationGivesTheFallbacks) {
  const RunSettings s = ReadRunSettings({});
  EXPECT_EQ(s.defaultJobs, 5);
  EXPECT_EQ(s.defaultParallels, 5);
  EXPECT_EQ(s.jobsCacheCount, 1000000);
  EXPECT_EQ(s.defaultPartSize, "auto");
  EXPECT_EQ(s.maxRetryCount, 3);
  EXPECT_EQ(s.fastFailThreshold, -1);
  EXPECT_EQ(s.recordBackups, 1024);
  EXPECT_EQ(s.recordMaxLogSize, 31457280);
  EXPECT_EQ(s.loggerZone, assist::FixedZone{});
  EXPECT_FALSE(s.showProgressBar);
  EXPECT_FALSE(s.hasKeys);
}

// Malformed or out-of-range values fall back the way each reader did.
TEST(RunSettingsTest, EachKeyKeepsItsOwnFallbackForABadValue) {
  const RunSettings s = ReadRunSettings({{"defaultJobs", "0"},
                                         {"defaultParallels", "x"},
                                         {"defaultJobsCacheCount", "-3"},
                                         {"maxRetryCount", "-1"},
                                         {"recordMaxLogSize", "0"},
                                         {"fastFailThreshold", "many"},
                                         {"showProgressBar", "TRUE"}});
  EXPECT_EQ(s.defaultJobs, 1);
  EXPECT_EQ(s.defaultParallels, 5);
  EXPECT_EQ(s.jobsCacheCount, 1000000);
  EXPECT_EQ(s.maxRetryCount, 3);
  EXPECT_EQ(s.recordMaxLogSize, 31457280);
  EXPECT_EQ(s.fastFailThreshold, -1);
  // Only the exact word "true" switches on.
  EXPECT_FALSE(s.showProgressBar);
}

TEST(RunSettingsTest, ConfiguredValuesAreTaken) {
  const RunSettings s = ReadRunSettings({{"defaultJobs", "12"},
                                         {"defaultPartSize", "10MB"},
                                         {"fastFailThreshold", "7"},
                                         {"defaultTempFileDir", "  /tmp/x  "},
                                         {"loggerTimeLoc", "CST,8"},
                                         {"showStartTime", "true"},
                                         {"sk", "secret"}});
  EXPECT_EQ(s.defaultJobs, 12);
  EXPECT_EQ(s.defaultPartSize, "10MB");
  EXPECT_EQ(s.fastFailThreshold, 7);
  EXPECT_EQ(s.defaultTempFileDir, "/tmp/x");
  EXPECT_EQ(s.loggerZone, (assist::FixedZone{"CST", 8}));
  EXPECT_TRUE(s.showStartTime);
  EXPECT_TRUE(s.hasKeys);
}

TEST(RunSettingsTest, TheSignatureIsReadInAnyCaseAndFallsBackToV2) {
  EXPECT_EQ(ReadRunSettings({}).signature, "v2");
  EXPECT_EQ(ReadRunSettings({{"signature", " V4 "}}).signature, "v4");
  EXPECT_EQ(ReadRunSettings({{"signature", "vlt"}}).signature, "VLT");
  EXPECT_EQ(ReadRunSettings({{"signature", "other"}}).signature, "v2");
}

TEST(RunSettingsTest, TheCrossRegionEndpointIsComparedWithTheRunsOwn) {
  EXPECT_TRUE(ReadRunSettings({}).crrOnSameEndpoint);
  EXPECT_TRUE(ReadRunSettings({{"endpoint", "e1"}, {"endpointCrr", "e1"}}).crrOnSameEndpoint);
  EXPECT_FALSE(ReadRunSettings({{"endpoint", "e1"}, {"endpointCrr", "e2"}}).crrOnSameEndpoint);
}

TEST(RunSettingsTest, TheLogPathsAreTrimmed) {
  const RunSettings s = ReadRunSettings({{"sdkLogPath", " /logs/sdk.log "}, {"utilLogPath", "\t/logs/tool.log"}});
  EXPECT_EQ(s.sdkLogPath, "/logs/sdk.log");
  EXPECT_EQ(s.utilLogPath, "/logs/tool.log");
}

}  // namespace
}  // namespace orvex::storagetool::framework
