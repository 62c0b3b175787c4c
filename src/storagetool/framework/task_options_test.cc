/*
 * Checks how job counts and the queue room resolve against the global configuration map, which is
 * replaced before the calls.
 */
#include "storagetool/framework/task_options.h"

#include <gtest/gtest.h>

#include "storagetool/framework/config_file.h"

namespace orvex::storagetool::framework {
namespace {

// A typed -2 gives way to the configuration just as 0 does. A configured "-4" parses and is raised
// to 1, while "many" does not parse and gives 5.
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

}  // namespace
}  // namespace orvex::storagetool::framework
