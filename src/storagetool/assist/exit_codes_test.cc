/*
 * Pins the names and exit codes of the error kinds and the rule for which errors still have lines
 * to print. Both are checked by tables, since users and scripts depend on the exact values.
 */
#include "storagetool/assist/exit_codes.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::assist {
namespace {

using common::ErrKind;

// The names are compared literally, so correcting the spelling of "UncompeletedError" fails here.
TEST(ExitCodesTest, EachKindPrintsItsNameAndEndsWithItsCode) {
  struct {
    // nullopt stands for a run without an error and must give 0; it is not the same as
    // ErrKind::None.
    std::optional<ErrKind> kind;
    std::string_view name;
    int code;
  } cases[] = {
      {std::nullopt, "", 0},
      {ErrKind::FileNotFound, "FileNotFoundError", 1},
      {ErrKind::TaskNotFound, "TaskNotFoundError", 2},
      {ErrKind::InvalidArgs, "InvalidArgsError", 3},
      {ErrKind::CheckBucketStatus, "CheckBucketStatusError", 4},
      {ErrKind::Initializing, "InitializingError", 5},
      {ErrKind::Executed, "ExecutedError", 6},
      {ErrKind::Unsupported, "UnsupportedError", 7},
      {ErrKind::Uncompleted, "UncompeletedError", 8},
      {ErrKind::Interrupted, "InterruptedError", 9},
      {ErrKind::EmptyArgs, "EmptyArgsError", -1},
      {ErrKind::Unexpected, "UnexpectedError", -1},
      // Failures that are not named errors of the storage tool.
      {ErrKind::None, "", -1},
      {ErrKind::Failed, "", -1},
      {ErrKind::InputEnded, "", -1},
      {ErrKind::InputInterrupted, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(ExitCodeOf(c.kind), c.code);
    // Without a kind there is no name to look up.
    if (!c.kind) continue;
    EXPECT_EQ(NameOf(*c.kind), c.name);
    // For an unnamed kind NamedError would have an empty text, so the checks on named errors end
    // here.
    if (c.name.empty()) continue;
    const common::CliErrorType e = NamedError(*c.kind);
    EXPECT_EQ(e.Error(), c.name);
    EXPECT_EQ(e.GetErrorMessage(), c.name);  // printed untagged
    EXPECT_EQ(e.kind, *c.kind);
    // The wrapped form must hold an error equal to the one built directly.
    EXPECT_EQ(FailNamed(*c.kind).error(), e);
  }
}

// The exit code is read from the kind, so wrapping an error with a tag must leave the kind as it
// was: Executed still gives 6.
TEST(ExitCodesTest, ATagAddedOnTheWayOutKeepsTheCode) {
  EXPECT_EQ(ExitCodeOf(common::UseTagError(NamedError(ErrKind::Executed)).kind), 6);
}

// Only a failure built with its lines has something left to print: a bare
// named error was printed where it arose, and other kinds (an ended input,
// the skip) print nothing at the top.
TEST(ExitCodesTest, OnlyAFailureWithItsLinesCarriesText) {
  // Covers a named kind with its own lines, a bare name, Failed with and without text, and kinds
  // that have text but no name, which must not be printed.
  struct {
    common::CliErrorType err;
    bool carries;
  } cases[] = {
      {Failure(ErrKind::InvalidArgs, "Error: The key is not specified"), true},
      {Failure(ErrKind::Executed, "Error: Status [404]\nsecond line"), true},
      {NamedError(ErrKind::InvalidArgs), false},
      {Failure(ErrKind::Failed, "Error: Status [403]"), true},
      {Failure(ErrKind::Failed, ""), false},
      {common::InputEndedError(), false},
      {common::CliErrorType{"Invalid args, please refer to help doc"}, false},
      {common::CliErrorType{"SkipError", common::ErrTag::None, ErrKind::Skipped}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err.Error());
    EXPECT_EQ(CarriesText(c.err), c.carries);
  }
  // FailWith must keep the kind inside the unexpected value, since the exit code depends on it.
  auto failed = FailWith(ErrKind::Executed, "Error: x");
  EXPECT_EQ(failed.error().kind, ErrKind::Executed);
  EXPECT_EQ(ExitCodeOf(failed.error().kind), 6);
}

}  // namespace
}  // namespace orvex::storagetool::assist
