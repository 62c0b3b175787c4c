/*
 * Reports a failure to a fake console and to a real log file in a temporary directory, then
 * compares the two line by line. The log has to be opened before the report, and it is closed
 * before the file is read back.
 */
#include "storagetool/framework/unexpected_failure.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::framework {
namespace {

// A final newline adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(UnexpectedFailureTest, MessageAndStackOnTheConsoleAndInTheLog) {
  testing_support::TempDir dir;
  ToolLogSettings settings;
  settings.path = dir / "vltutil.log";
  ASSERT_TRUE(initLog(settings));

  fakes::FakeConsole console;
  reportUnexpectedFailure(console, "map::at");
  const std::vector<std::string> out = Lines(console.out);
  closeLog();

  ASSERT_GE(out.size(), 3u) << "the message and at least two frames";
  EXPECT_EQ(out[0], "Unexpect error, please collect the logs and contact our support, map::at");
  // Every line after the message must be a stack frame, recognised by its bracketed hexadecimal
  // address.
  for (size_t i = 1; i < out.size(); ++i) EXPECT_NE(out[i].find("[0x"), std::string::npos) << out[i];

  std::ifstream file(settings.path);
  std::stringstream log;
  log << file.rdbuf();
  const std::vector<std::string> logged = Lines(log.str());
  ASSERT_GE(logged.size(), out.size());
  EXPECT_NE(logged[0].find("[ERROR]: "), std::string::npos) << logged[0];
  // Log entries start with a prefix of their own, so only the end of the line is compared.
  EXPECT_TRUE(logged[0].ends_with("|map::at")) << logged[0];
  EXPECT_NE(logged[1].find("[ERROR]: "), std::string::npos) << logged[1];
  EXPECT_TRUE(logged[1].ends_with(out[1])) << "the stack follows in one entry";
}

}  // namespace
}  // namespace orvex::storagetool::framework
