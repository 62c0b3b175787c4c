#include "storagetool/command/task_options.h"

#include <gtest/gtest.h>

#include "storagetool/command/config_file.h"

namespace orvex::storagetool::command {
namespace {

TEST(TaskOptionsTest, CountsFallBackToTheConfiguration) {
  const struct {
    int typed;
    const char* configured;
    int want;
  } cases[] = {{3, "9", 3}, {0, "9", 9}, {-2, "9", 9}, {0, "0", 1}, {0, "-4", 1}, {0, "many", 5}, {0, "", 5}};
  for (const auto& c : cases) {
    Config().configMap = {{"defaultJobs", c.configured}};
    EXPECT_EQ(CountOrConfigured(c.typed, "defaultJobs"), c.want) << c.typed << " / " << c.configured;
  }
  Config().configMap = {{"defaultJobsCacheCount", "-1"}};
  EXPECT_EQ(JobsCacheCount(), 1000000);
  Config().configMap = {{"defaultJobsCacheCount", "0"}};
  EXPECT_EQ(JobsCacheCount(), 0);
  Config().configMap.clear();
  EXPECT_EQ(JobsCacheCount(), 1000000);
}

TEST(TaskOptionsTest, BigfileThreshold) {
  const struct {
    const char* typed;
    const char* configured;
    int64_t want;
  } cases[] = {
      {"50MB", "1KB", 52428800}, {"", "1KB", 1024}, {"0", "2KB", 2048}, {"", "lots", 52428800}, {"", "", 52428800},
  };
  for (const auto& c : cases) {
    Config().configMap = {{"defaultBigfileThreshold", c.configured}};
    auto got = BigfileThreshold(c.typed);
    ASSERT_TRUE(got) << c.typed;
    EXPECT_EQ(*got, c.want) << c.typed << " / " << c.configured;
  }
  for (const char* bad : {"12XB", "-1MB x"}) {
    auto got = BigfileThreshold(bad);
    ASSERT_FALSE(got) << bad;
    EXPECT_EQ(got.error().Error(), std::string("The threshold [") + bad + "] is not well-formed");
  }
  Config().configMap.clear();
}

}  // namespace
}  // namespace orvex::storagetool::command
