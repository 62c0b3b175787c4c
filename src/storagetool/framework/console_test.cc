#include "storagetool/framework/console.h"

#include <gtest/gtest.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::framework {
namespace {

TEST(PrintErrorTest, TheSkipIsKnownByItsKindNotItsText) {
  struct Case {
    const char* name;
    common::CliErrorType err;
    std::string printed;
  };
  const Case cases[] = {
      {"the skip error", SkipError(), ""},
      {"the skip error tagged on its way out", common::UseTagError(SkipError()), ""},
      // A service or file error may say anything, this word included.
      {"an error that only reads like the skip", common::CliErrorType{"SkipError"}, "Error: SkipError\n"},
      {"an ordinary error", common::CliErrorType{"bucket not found"}, "Error: bucket not found\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    printError(c.err);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.name;
  }
}

// The run's console writes the same bytes as the process's functions and
// reads its answers through readLine.
TEST(ConsoleTest, TheHelpersWriteThroughTheSeam) {
  fakes::FakeConsole console;
  console.answers = {"", " Y ", "no"};
  console.line("plain");
  console.error(common::CliErrorType{"bad"});
  console.warn(common::CliErrorType{"odd"});
  console.error(SkipError());
  EXPECT_TRUE(console.confirm("Sure?"));
  EXPECT_TRUE(console.confirm("Sure?"));
  EXPECT_FALSE(console.confirm("Sure?"));
  EXPECT_FALSE(console.confirm("Sure?")) << "the input ended";
  EXPECT_EQ(console.out, "plain\nError: bad\nWarn: odd\nSure?\nSure?\nSure?\nSure?\n"
                         "an error occurred when input, errMsg: EOF\n");
}

// A caller that prints after a failure prints the failure first, and what
// it passes on prints nothing more.
TEST(ConsoleTest, ReportNowPrintsTheFailureBeforeTheCallersLines) {
  fakes::FakeConsole console;
  const common::CliErrorType failed = assist::Failure(common::ErrKind::Executed, "Error: Status [403]");
  const common::CliErrorType passed = ReportNow(console, failed);
  console.line("\nTask id is: 42");
  console.failure(passed);
  EXPECT_EQ(console.out, "Error: Status [403]\n\nTask id is: 42\n");
  EXPECT_EQ(passed.kind, common::ErrKind::Executed);
  EXPECT_EQ(ReportNow(console, passed), passed) << "a bare named error passes as it is";
}

}  // namespace
}  // namespace orvex::storagetool::framework
