/*
 * Checks what printError writes by capturing standard output for a table of errors and comparing
 * it with the exact expected text.
 */
#include "storagetool/command/console.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::command {
namespace {

TEST(PrintErrorTest, TheSkipIsKnownByItsKindNotItsText) {
  struct Case {
    const char* name;
    common::CliErrorType err;
    std::string printed;
  };
  // An empty `printed` demands no output at all, not even a line end. The tagged case shows that
  // UseTagError keeps the kind.
  const Case cases[] = {
      {"the skip error", SkipError(), ""},
      {"the skip error tagged on its way out", common::UseTagError(SkipError()), ""},
      // A service or file error may say anything, this word included.
      {"an error that only reads like the skip", common::CliErrorType{"SkipError"}, "Error: SkipError\n"},
      {"an ordinary error", common::CliErrorType{"bucket not found"}, "Error: bucket not found\n"},
  };
  for (const Case& c : cases) {
    // Reading the captured text ends the capture, so it is started anew for each case.
    testing::internal::CaptureStdout();
    printError(c.err);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::command
