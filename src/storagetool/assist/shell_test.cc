/*
 * Checks word splitting and the prompt loop without a terminal. Input comes from string streams,
 * and what the loop prints is gathered by a ShellOutput or captured from standard output, so the
 * exact text can be compared.
 */
#include "storagetool/assist/shell.h"

#include <sstream>

#include <gtest/gtest.h>

#include "storagetool/assist/console_input.h"

namespace orvex::storagetool::assist {
namespace {

using Words = std::vector<std::string>;

// Quotes stay in the second case because they hold no space, and in the third because the word
// does not end with one.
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
  const std::string prompt = "Input your command:\n-->";
  const struct {
    const char* input;
    std::string end;  // after the second line: "exit" says nothing, the end of input a line end
  } cases[] = {{"one\n  \ntwo\nEXIT\nthree\n", prompt}, {"one\n\ntwo\n", prompt + "\n"}, {"one\n\ntwo", prompt + "\n"}};
  // The first input must stop at "EXIT" and leave "three" unread; the last has no line end after
  // "two", which must still be handled.
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    Words seen;
    std::string out;
    const ShellOutput into{[&out](std::string_view b) { out.append(b); }, [] {},
                           "Error: Invalid input, please try again"};
    EnterBashMode(nullptr, [&](const std::string& line) { seen.push_back(line); }, [&in] { return ReadLineFrom(in); },
                  into);
    EXPECT_EQ(seen, (Words{"one", "two"})) << c.input;
    // The first and third prompts are followed by the line end printed after the handler, the
    // second by the refusal of the blank line.
    EXPECT_EQ(out, "Enter \"exit\" or \"quit\" to logout\n" + prompt + "\n" + prompt +
                       "Error: Invalid input, please try again\n" + prompt + "\n" + c.end)
        << c.input;
  }
}

// The handler takes "answer" itself, so the loop's next read must give "quit"; a loop that read
// ahead would break this.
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
