#include "storagetool/progress/bar_template.h"

#include <gtest/gtest.h>

#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {
namespace {

TEST(BarTemplateTest, Elements) {
  ResetContext();
  Counters().Transaction = 4;
  Counters().FinishedCount = 4;
  Counters().TotalCount = 10;
  const BarState s{4, 10, std::chrono::milliseconds(2000), false, false};
  EXPECT_EQ(RenderTemplate("{{percent . }} {{tps .}} {{counter . }}", s), "40.00% tps:2.00 4/10");
  EXPECT_EQ(RenderTemplate("{{crtime . }}", s), "3s\r") << "6 left at 2 per second";
  EXPECT_EQ(RenderTemplate("{{bar . | tpsBarColor}}", s).substr(0, 5), "\033[37m");
  const BarState done{10, 10, std::chrono::milliseconds(90000), true, false};
  EXPECT_EQ(RenderTemplate("{{crtime . }}", done), "1m30s\r");
  const BarState idle{0, 10, std::chrono::milliseconds(1000), false, false};
  EXPECT_EQ(RenderTemplate("{{crtime . }}", idle), "?\r");
  Counters().TotalCount = -1;
  EXPECT_EQ(RenderTemplate("{{counter . }}", s), "4/?");
  EXPECT_EQ(RenderTemplate("x{{nosuch . }}y", s), "xy");
}

}  // namespace
}  // namespace orvex::storagetool::progress
