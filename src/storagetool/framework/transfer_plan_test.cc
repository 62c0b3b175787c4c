/*
 * Runs the planning functions against a real temporary folder and the global configuration map.
 * The fixture saves and empties that map before a test and puts it back afterwards, so a test may
 * overwrite it freely. Most tests set configuration values, build options whose checkpoint folder
 * lies in the temporary folder, and compare the plan or the refusal text. The settings are read
 * from the map when a plan is asked for, so the map has to be filled first.
 */
#include "storagetool/framework/transfer_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/test_support.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::framework {
namespace {

class TransferPlanTest : public ::testing::Test {
 protected:
  // The map is shared by the whole process; without the copy kept here, values set by one test
  // would leak into the next.
  void SetUp() override {
    saved_ = Config().configMap;
    Config().configMap.clear();
    folder_ = dir_.path();
  }
  void TearDown() override { Config().configMap = saved_; }

  // Options with their checkpoint folder in the test's own folder.
  TransferOptions options() {
    TransferOptions o;
    // A blank checkpoint folder would make planTransfer create the default one in the home folder
    // of whoever runs the tests.
    o.checkpointDir = folder_ + "/cp";
    return o;
  }
  // The whole plan of `o` with -j 0 and no filters.
  common::Result<TransferPlan> planned(const TransferOptions& o) {
    const FilterArgs none;
    return planTransfer(o, {.filters = &none}, configured());
  }
  // The run's settings of the configuration as the test set it.
  static RunSettings configured() { return ReadRunSettings(Config().configMap); }

  ConfigMap saved_;
  testing_support::TempDir dir_;
  std::string folder_;
};

// "auto" wins over a configured "10MB", and "0" gives way to "2MB", which is 2097152. "bad" is
// refused when typed but replaced by 9437184 when configured. "6GB" exceeds the cap and comes out
// as 5368709120.
TEST_F(TransferPlanTest, PartSizesFromOptionAndConfiguration) {
  const struct {
    std::string typed, configured;
    bool ok;
    int64_t partSize;
  } cases[] = {
      {"auto", "10MB", true, -1},    {"", "", true, -1},          {"", "auto", true, -1}, {"8MB", "", true, 8388608},
      {"", "1MB", true, 1048576},    {"", "bad", true, 9437184},  {"", "-5", false, 0},   {"bad", "", false, 0},
      {"6GB", "", true, 5368709120}, {"0", "2MB", true, 2097152},
  };
  for (const auto& c : cases) {
    Config().configMap["defaultPartSize"] = c.configured;
    TransferOptions o = options();
    o.partSize = c.typed;
    auto plan = planned(o);
    EXPECT_EQ(plan.has_value(), c.ok) << c.typed << "/" << c.configured;
    // The size is compared only when a plan was expected and came back; refused cases have no size
    // to look at.
    if (plan && c.ok) {
      EXPECT_EQ(plan->engine.partSize, c.partSize) << c.typed << "/" << c.configured;
    }
  }
}

// A filter the plan cannot take is its failure, with the filter's text;
// nothing is printed below the run loop.
TEST_F(TransferPlanTest, ABadFilterIsTheFailureWithItsText) {
  // The second case has a good include, so the check gets as far as the time range. In the third
  // both the exclude pattern and the range are bad, and the exclude text wins because it is
  // checked earlier.
  const struct {
    FilterArgs filters;
    std::string text;
  } cases[] = {
      {{.timeRange = "1-2-3"}, "Error: The timeRange pattern [1-2-3] is not well-formed, must be time1-time2"},
      {{.includes = {"*.txt"}, .timeRange = "*-*-*"},
       "Error: The timeRange pattern [*-*-*] is not well-formed, must be time1-time2"},
      {{.excludes = {"bad\xff"}, .timeRange = "1"}, "Error: The exclude pattern [bad\xff] is not well-formed, "},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    auto plan = planTransfer(options(), {.filters = &c.filters}, configured());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_FALSE(plan) << c.text;
    // Only the start is compared, because the exclude text goes on after the comma with wording
    // this test does not fix.
    EXPECT_TRUE(plan.error().Error().starts_with(c.text)) << plan.error().Error();
    EXPECT_EQ(plan.error().kind, common::ErrKind::InvalidArgs);
  }
  // The counterpart: an accepted include pattern has to arrive in the plan's filter and decide on
  // names there.
  const FilterArgs good{.includes = {"*.txt"}};
  auto plan = planTransfer(options(), {.filters = &good}, configured());
  ASSERT_TRUE(plan);
  EXPECT_FALSE(plan->filter.matchInclude("a.bin"));
  EXPECT_TRUE(plan->filter.matchInclude("a.txt"));
}

// "x" is no number, so the parallel count becomes 5; "0" is one, but a job count is raised to at
// least 1. "1KB" gives a threshold of 1024.
TEST_F(TransferPlanTest, CountsThresholdAndFoldersResolve) {
  Config().configMap["defaultParallels"] = "x";
  Config().configMap["defaultJobs"] = "0";
  Config().configMap["defaultBigfileThreshold"] = "1KB";
  auto p = planned(options());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->engine.parallel, 5);
  EXPECT_EQ(p->jobs, 1);
  EXPECT_EQ(p->engine.bigfileThreshold, 1024);
  EXPECT_EQ(p->engine.tempFileDir, "");
  for (const char* kind : {"/upload", "/download", "/copy"}) {
    struct stat st {};
    EXPECT_EQ(::stat((folder_ + "/cp" + kind).c_str(), &st), 0) << kind;
  }

  TransferOptions typed = options();
  typed.threshold = "nonsense";
  EXPECT_FALSE(planned(typed));

  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // plan looks at the path.
  std::ofstream(folder_ + "/file") << "x";
  TransferOptions blocked = options();
  blocked.tempFileDir = folder_ + "/file";
  EXPECT_FALSE(planned(blocked));
  auto err = ensureCheckpointDirectory(folder_ + "/file");
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().Error(), "The specified checkpoint folder [" + folder_ + "/file] is a file, not a folder");
}

TEST_F(TransferPlanTest, TheTypedValuesReachTheEngines) {
  TransferOptions o = options();
  o.parallel = 3;
  o.verifyMd5 = o.copyMetadata = o.dryRun = true;
  // The blanks and the trailing slash are there to be removed: "  <folder>/arc/ " has to end up as
  // "<folder>/arc".
  o.arcDir = "  " + folder_ + "/arc/ ";
  // `filters` is left out and therefore null, which covers the path where planTransfer builds no
  // filter.
  auto plan = planTransfer(o, {.jobs = 4, .payer = "requester", .encodingType = "url"}, configured());
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->engine.parallel, 3);
  EXPECT_TRUE(plan->engine.verifyMd5);
  EXPECT_TRUE(plan->engine.copyMetadata);
  EXPECT_EQ(plan->engine.payer, "requester");
  EXPECT_EQ(plan->engine.encodingType, "url");
  EXPECT_EQ(plan->engine.checkpointDir, folder_ + "/cp");
  EXPECT_EQ(plan->jobs, 4);
  EXPECT_TRUE(plan->dryRun);
  EXPECT_FALSE(plan->update);
  // The archive folder is made and kept normalised.
  EXPECT_EQ(plan->arcDir, folder_ + "/arc");
  struct stat st {};
  EXPECT_EQ(::stat((folder_ + "/arc").c_str(), &st), 0);
}

// "not a size" would make planTransfer fail. Here it passes, since a comparison never parses the
// part size.
TEST_F(TransferPlanTest, AComparisonWeighsOnlyTheThresholdAndTheJobs) {
  Config().configMap["defaultJobs"] = "6";
  TransferOptions o;
  o.partSize = "not a size";
  o.checkpointDir = folder_ + "/never";
  auto plan = planComparison(o, {}, configured());
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->jobs, 6);
  EXPECT_EQ(plan->engine.bigfileThreshold, 52428800);
  struct stat st {};
  // stat has to fail: the typed checkpoint folder is carried in the plan but not created.
  EXPECT_NE(::stat((folder_ + "/never").c_str(), &st), 0);
  o.threshold = "nonsense";
  EXPECT_FALSE(planComparison(o, {}, configured()));
}

// "50MB" equals the default of 52428800, but with "1KB" configured a lost typed value would show
// as 1024. The typed "0" yields to "2KB", which is 2048.
TEST_F(TransferPlanTest, ThresholdsFromOptionAndConfiguration) {
  const struct {
    const char* typed;
    const char* configured;
    int64_t want;
  } cases[] = {
      {"50MB", "1KB", 52428800}, {"", "1KB", 1024}, {"0", "2KB", 2048}, {"", "lots", 52428800}, {"", "", 52428800},
  };
  for (const auto& c : cases) {
    Config().configMap = {{"defaultBigfileThreshold", c.configured}};
    // No checkpoint folder is needed in these options, as planComparison leaves the disk alone.
    TransferOptions o;
    o.threshold = c.typed;
    auto plan = planComparison(o, {}, configured());
    ASSERT_TRUE(plan) << c.typed;
    EXPECT_EQ(plan->engine.bigfileThreshold, c.want) << c.typed << " / " << c.configured;
  }
  // One has an unknown unit, the other text after the unit. Both must fail and not slip through to
  // the default.
  for (const char* bad : {"12XB", "-1MB x"}) {
    TransferOptions o;
    o.threshold = bad;
    auto plan = planComparison(o, {}, configured());
    ASSERT_FALSE(plan) << bad;
    EXPECT_EQ(plan.error().Error(), std::string("Error: The threshold [") + bad + "] is not well-formed");
  }
}

TEST_F(TransferPlanTest, RefusalsCarryTheirPrintedText) {
  Config().configMap = {{"defaultPartSize", "-5"}};
  TransferOptions o = options();
  auto plan = planned(o);
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error().Error(), "Error: The default part size [-5] is in config file is less than 0");
  // Clears the configured "-5", so that the typed part size is the one fault left to report.
  Config().configMap.clear();
  o.partSize = "5 parts";
  plan = planned(o);
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error().Error(), "Error: The part size [5 parts] is not well-formed");
  // The part size is judged before the folders, so its refusal would hide the one expected next.
  o.partSize.clear();
  std::ofstream(folder_ + "/file") << "x";
  o.tempFileDir = folder_ + "/file";
  plan = planned(o);
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error().Error(),
            "Error: The specified temp file folder [" + folder_ + "/file] is a file, not a folder");
}

// A refused filter is returned with its text, the first of the three
// checked (include, exclude, time range) winning; nothing is printed.
TEST_F(TransferPlanTest, OnlyTheFirstWarningIsKept) {
  // Exercises the warning store of RunReports: the first text stays although a second is recorded,
  // and resetReports empties it again.
  progress::Context counters;
  RunReports p(ReportEnv{"probe", Config().configMap, counters});
  p.recordWarning("first");
  p.recordWarning("second");
  EXPECT_EQ(p.firstWarning(), "first");
  p.resetReports();
  EXPECT_EQ(p.firstWarning(), "");
}

// Follows the value from the map through ReadRunSettings into the engine settings. "-3" parses but
// is negative and "x" does not parse; both end at 1000000, as the empty value does.
TEST_F(TransferPlanTest, TheEngineSettingsCarryTheJobsCacheCount) {
  // The waiting room of a folder's job pool; a bad or negative value keeps the default.
  const struct {
    std::string configured;
    long expected;
  } cases[] = {{"", 1000000}, {"1", 1}, {"250", 250}, {"-3", 1000000}, {"x", 1000000}};
  for (const auto& c : cases) {
    Config().configMap["defaultJobsCacheCount"] = c.configured;
    auto plan = planned(options());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->engine.jobsCacheCount, c.expected) << c.configured;
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
