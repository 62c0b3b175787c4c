#include "storagetool/command/parallel_context_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/test_support.h"
#include "storagetool/command/config_file.h"

namespace orvex::storagetool::command {
namespace {

class Probe : public ParallelContextCommand {
 public:
  Probe() : ParallelContextCommand("probe", false) {}
};

class ParallelContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Config().configMap;
    Config().configMap.clear();
    folder_ = dir_.path();
  }
  void TearDown() override { Config().configMap = saved_; }

  // A probe with its checkpoint folder in the test's own folder.
  std::unique_ptr<Probe> probe() {
    auto p = std::make_unique<Probe>();
    p->transferOptions.settings.checkpointDir = folder_ + "/cp";
    return p;
  }

  ConfigMap saved_;
  testing_support::TempDir dir_;
  std::string folder_;
};

TEST_F(ParallelContextTest, PartSizesFromOptionAndConfiguration) {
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

TEST_F(ParallelContextTest, CountsThresholdAndFoldersResolve) {
  Config().configMap["defaultParallels"] = "x";
  Config().configMap["defaultJobs"] = "0";
  Config().configMap["defaultBigfileThreshold"] = "1KB";
  auto p = probe();
  ASSERT_TRUE(p->prepareOptions());
  EXPECT_EQ(p->transferOptions.settings.parallel, 5);
  EXPECT_EQ(p->jobs, 1);
  EXPECT_EQ(p->transferOptions.settings.bigfileThreshold, 1024);
  EXPECT_EQ(p->transferOptions.settings.tempFileDir, "");
  for (const char* kind : {"/upload", "/download", "/copy"}) {
    struct stat st {};
    EXPECT_EQ(::stat((folder_ + "/cp" + kind).c_str(), &st), 0) << kind;
  }

  auto typed = probe();
  typed->transferOptions.threshold = "nonsense";
  EXPECT_FALSE(typed->prepareOptions());

  std::ofstream(folder_ + "/file") << "x";
  auto blocked = probe();
  blocked->transferOptions.settings.tempFileDir = folder_ + "/file";
  EXPECT_FALSE(blocked->prepareOptions());
  auto err = ensureCheckpointDirectory(folder_ + "/file");
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().Error(), "The specified checkpoint folder [" + folder_ + "/file] is a file, not a folder");
}

TEST_F(ParallelContextTest, OnlyTheFirstWarningIsKept) {
  auto p = probe();
  p->recordWarning("first");
  p->recordWarning("second");
  EXPECT_EQ(p->firstWarning(), "first");
  p->init();
  EXPECT_EQ(p->firstWarning(), "");
}

TEST_F(ParallelContextTest, EngineSettingsCarryTheJobsCacheCount) {
  // The waiting room of a folder's job pool; a bad or negative value keeps the default.
  const struct {
    std::string configured;
    long expected;
  } cases[] = {{"", 1000000}, {"1", 1}, {"250", 250}, {"-3", 1000000}, {"x", 1000000}};
  for (const auto& c : cases) {
    Config().configMap["defaultJobsCacheCount"] = c.configured;
    EXPECT_EQ(probe()->transferSettings().jobsCacheCount, c.expected) << c.configured;
  }
}

}  // namespace
}  // namespace orvex::storagetool::command
