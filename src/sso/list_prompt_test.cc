/*
 * Feeds scripted input to the prompt and checks the choice or error along with the printed list.
 */
#include "sso/list_prompt.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.h"

namespace orvex::sso {
namespace {

TEST(ListPrompt, PipedAnswers) {
  // The third choice is the text "12". With three entries, 12 is out of range as a number, so only
  // the name match can select it.
  const std::vector<std::string> choices = {"acc-a", "acc-b", "12"};
  struct Case {
    const char* input;
    std::string want;  // "" : an error
    std::string err;
  } cases[] = {
      {"2\n", "acc-b", ""},
      {"  acc-a  \n", "acc-a", ""},
      {"12\n", "12", ""},  // a name wins over a number
      {"3\n", "12", ""},
      {"0\nacc-x\n1\n", "acc-a", ""},
      {"4\n-1\nnope\n1\n", "", "no valid choice"},
      {"", "", "EOF"},
      {"9\n", "", "EOF"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    common::SetInputStream(&in);
    common::SetConsoleStream(&out);
    common::SetAnsiColor(false);
    auto r = SelectFromList("Choose account name:", choices);
    // The streams are locals and must be detached before an ASSERT can leave the test.
    common::SetInputStream(nullptr);
    common::SetConsoleStream(nullptr);
    // Holds for empty input too, since the list is printed before the first read.
    EXPECT_TRUE(out.str().starts_with("? Choose account name:\n  1) acc-a\n  2) acc-b\n  3) 12\n")) << c.input;
    if (!c.want.empty()) {
      ASSERT_TRUE(r) << c.input;
      EXPECT_EQ(*r, c.want) << c.input;
    } else {
      ASSERT_FALSE(r) << c.input;
      EXPECT_EQ(r.error().errMessage, c.err) << c.input;
    }
  }
  // An empty list fails before anything is read.
  EXPECT_FALSE(SelectFromList("x", {}));
}

}  // namespace
}  // namespace orvex::sso
