/*
 * Checks the width read from COLUMNS and the replaceable source. A real terminal would take
 * precedence over the variable, so those expectations apply only when standard output is not one.
 */
#include "util/terminal_size.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/test_support.h"

namespace orvex::util {
namespace {

using testing_support::EnvGuard;

TEST(TerminalSizeTest, ColumnsVariableWhenNotATerminal) {
  if (::isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal";
  struct Case {
    const char* columns;
    std::optional<int> want;
  } cases[] = {{"80", 80}, {"1", 1}, {nullptr, std::nullopt}, {"", std::nullopt},
               {"0", std::nullopt}, {"-5", std::nullopt}, {"80x", std::nullopt}};
  for (const auto& c : cases) {
    EnvGuard env("COLUMNS", c.columns);
    EXPECT_EQ(TerminalColumns(), c.want) << (c.columns ? c.columns : "(unset)");
  }
}

TEST(TerminalSizeTest, SourceCanBeReplaced) {
  SetTerminalColumnsSource([] { return std::optional<int>(42); });
  EXPECT_EQ(TerminalColumns(), 42);
  // The source is shared by the whole process and would go on answering 42 in later tests.
  SetTerminalColumnsSource(nullptr);
  EnvGuard env("COLUMNS", nullptr);
  if (!::isatty(STDOUT_FILENO)) {
    EXPECT_EQ(TerminalColumns(), std::nullopt);
  }
}

}  // namespace
}  // namespace orvex::util
