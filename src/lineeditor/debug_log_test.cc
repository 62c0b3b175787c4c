/*
 * Checks the format of log lines and the two ways a failed assertion can end. The settings are
 * process-wide and outlast a test, so each test sets its own before it logs or asserts.
 */
#include "lineeditor/debug_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/test_support.h"

namespace orvex::lineeditor {
namespace {

// A file that cannot be opened reads as an empty string, so the searches then fail.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DebugLogTest, LinesCarryTheCallersPositionAndAppend) {
  testing_support::TempDir dir;
  const std::string path = dir / "keyline.log";
  SetDebugSettingsForTest(path, false);
  Log("start prompt");
  // Must stay directly below the Log call, whose line it computes.
  const int line = __LINE__ - 1;
  Assert(false, "count should be positive");
  AssertNoError(common::Fail(common::CliErrorType{"mode failed"}));
  AssertNoError({});
  Teardown();
  // Opening the same path again must keep the earlier lines, which the searches below still
  // expect.
  SetDebugSettingsForTest(path, false);
  Log("again");
  Teardown();
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find(std::string(__FILE__) + ":" + std::to_string(line) + ": start prompt\n"), std::string::npos);
  EXPECT_NE(text.find(": [ASSERT] count should be positive\n"), std::string::npos);
  EXPECT_NE(text.find(": [ASSERT] mode failed\n"), std::string::npos);
  EXPECT_NE(text.find(": again\n"), std::string::npos);
}

TEST(DebugLogTest, AssertionModeRaisesAndOffModeIsSilent) {
  SetDebugSettingsForTest("", true);
  EXPECT_THROW(Assert(false, "must not reach here"), AssertionFailure);
  EXPECT_NO_THROW(Assert(true, "fine"));
  // Also leaves assertion mode off for tests that run later in this process.
  SetDebugSettingsForTest("", false);
  EXPECT_NO_THROW(Assert(false, "must not reach here"));
}

}  // namespace
}  // namespace orvex::lineeditor
