#include "storagetool/assist/shell.h"

#include <sstream>

#include <gtest/gtest.h>

#include "storagetool/assist/console_input.h"

namespace orvex::storagetool::assist {
namespace {

using Words = std::vector<std::string>;

TEST(ShellTest, SplitShellLine) {
  struct {
    const char* line;
    Words words;
  } cases[] = {
      {"cp \"my file.txt\" vlt://bucket/", {"cp", "my file.txt", "vlt://bucket/"}},
      {"ls \"vlt://bucket\"", {"ls", "\"vlt://bucket\""}},
      {"cp \"a b\"c x", {"cp", "\"a b\"c", "x"}},
      {"ls   -limit=3\t-s", {"ls", "-limit=3", "-s"}},
      {"a \xff b", {"a", "\xEF\xBF\xBD", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitShellLine(c.line), c.words) << c.line;
}

TEST(ShellTest, LoopEndsAtExitOrEndOfInputAndSkipsBlankLines) {
  for (const char* input : {"one\n  \ntwo\nEXIT\nthree\n", "one\n\ntwo\n", "one\n\ntwo"}) {
    std::istringstream in(input);
    Words seen;
    testing::internal::CaptureStdout();
    EnterBashMode(nullptr, [&](const std::string& line) { seen.push_back(line); }, [&in] { return ReadLineFrom(in); });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(seen, (Words{"one", "two"})) << input;
    EXPECT_NE(out.find("Error: Invalid input, please try again"), std::string::npos) << input;
  }
}

TEST(ShellTest, HandlerReadsFromTheSameBuffer) {
  std::istringstream in("config\nanswer\nquit\n");
  std::string answer;
  testing::internal::CaptureStdout();
  EnterBashMode(nullptr, [&](const std::string&) { answer = ReadLineFrom(in).value_or(""); },
                [&in] { return ReadLineFrom(in); });
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(answer, "answer");
}

}  // namespace
}  // namespace orvex::storagetool::assist
