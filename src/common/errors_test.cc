#include "common/errors.h"

#include <gtest/gtest.h>

namespace orvex::common {
namespace {

TEST(ErrorsTest, InputEndedPrintsPlainEofAndKeepsItsKindUnderATag) {
  const CliErrorType ended = InputEndedError();
  EXPECT_EQ(ended.GetErrorMessage(), "EOF");
  EXPECT_EQ(ended.kind, ErrKind::InputEnded);
  // Callers tag it on the way up; it must still read as the end of input.
  const CliErrorType tagged = UseTagError(ended);
  EXPECT_EQ(tagged.GetErrorMessage(), "[USE_ERROR]EOF");
  EXPECT_TRUE(IsInputEndOrInterrupt(tagged));
}

TEST(ErrorsTest, OnlyTheKindMarksAnEndedOrInterruptedInput) {
  struct {
    CliErrorType err;
    bool noAnswer;
  } cases[] = {
      {InputEndedError(), true},
      {{"Interrupt", ErrTag::None, ErrKind::InputInterrupted}, true},
      {{"EOF"}, false},
      {{"Interrupt", ErrTag::Use}, false},
      {{"EOF", ErrTag::None, ErrKind::UnclosedQuote}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInputEndOrInterrupt(c.err), c.noAnswer) << c.err.errMessage << " kind " << static_cast<int>(c.err.kind);
  }
}

}  // namespace
}  // namespace orvex::common
