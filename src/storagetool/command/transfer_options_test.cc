#include "storagetool/command/transfer_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/test_support.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/object_filter.h"
#include "storagetool/command/run_reports.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {
namespace {

class TransferOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Config().configMap;
    Config().configMap.clear();
    folder_ = dir_.path();
  }
  void TearDown() override { Config().configMap = saved_; }

  // Options with their checkpoint folder in the test's own folder.
  TransferOptions options() {
    TransferOptions o;
    o.settings.checkpointDir = folder_ + "/cp";
    return o;
  }
  // The whole resolution of `o` with -j 0 and no filters; the jobs resolved.
  bool prepared(TransferOptions& o, int* jobs = nullptr) {
    int j = 0;
    ObjectFilter filter;
    const bool ok = prepareTransferOptions(o, j, filter, {});
    if (jobs) *jobs = j;
    return ok;
  }

  ConfigMap saved_;
  testing_support::TempDir dir_;
  std::string folder_;
};

TEST_F(TransferOptionsTest, PartSizesFromOptionAndConfiguration) {
  const struct {
    std::string typed, configured;
    bool ok;
    int64_t partSize;
  } cases[] = {
      {"auto", "10MB", true, -1},     {"", "", true, -1},          {"", "auto", true, -1},
      {"8MB", "", true, 8388608},     {"", "1MB", true, 1048576},  {"", "bad", true, 9437184},
      {"", "-5", false, 0},           {"bad", "", false, 0},       {"6GB", "", true, 5368709120},
      {"0", "2MB", true, 2097152},
  };
  for (const auto& c : cases) {
    Config().configMap["defaultPartSize"] = c.configured;
    TransferOptions o;
    o.partSize = c.typed;
    EXPECT_EQ(resolveParts(o), c.ok) << c.typed << "/" << c.configured;
    if (c.ok) {
      EXPECT_EQ(o.settings.partSize, c.partSize) << c.typed << "/" << c.configured;
    }
  }
}

TEST_F(TransferOptionsTest, CountsThresholdAndFoldersResolve) {
  Config().configMap["defaultParallels"] = "x";
  Config().configMap["defaultJobs"] = "0";
  Config().configMap["defaultBigfileThreshold"] = "1KB";
  TransferOptions p = options();
  int jobs = 0;
  ASSERT_TRUE(prepared(p, &jobs));
  EXPECT_EQ(p.settings.parallel, 5);
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(p.settings.bigfileThreshold, 1024);
  EXPECT_EQ(p.settings.tempFileDir, "");
  for (const char* kind : {"/upload", "/download", "/copy"}) {
    struct stat st {};
    EXPECT_EQ(::stat((folder_ + "/cp" + kind).c_str(), &st), 0) << kind;
  }

  TransferOptions typed = options();
  typed.threshold = "nonsense";
  EXPECT_FALSE(prepared(typed));

  std::ofstream(folder_ + "/file") << "x";
  TransferOptions blocked = options();
  blocked.settings.tempFileDir = folder_ + "/file";
  EXPECT_FALSE(prepared(blocked));
  auto err = ensureCheckpointDirectory(folder_ + "/file");
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().Error(), "The specified checkpoint folder [" + folder_ + "/file] is a file, not a folder");
}

TEST_F(TransferOptionsTest, OnlyTheFirstWarningIsKept) {
  progress::Context counters;
  RunReports p(ReportEnv{"probe", Config().configMap, counters});
  p.recordWarning("first");
  p.recordWarning("second");
  EXPECT_EQ(p.firstWarning(), "first");
  p.resetReports();
  EXPECT_EQ(p.firstWarning(), "");
}

TEST_F(TransferOptionsTest, EngineSettingsCarryTheJobsCacheCount) {
  // The waiting room of a folder's job pool; a bad or negative value keeps the default.
  const struct {
    std::string configured;
    long expected;
  } cases[] = {{"", 1000000}, {"1", 1}, {"250", 250}, {"-3", 1000000}, {"x", 1000000}};
  for (const auto& c : cases) {
    Config().configMap["defaultJobsCacheCount"] = c.configured;
    EXPECT_EQ(engineSettings(options(), "", "").jobsCacheCount, c.expected) << c.configured;
  }
}

}  // namespace
}  // namespace orvex::storagetool::command
