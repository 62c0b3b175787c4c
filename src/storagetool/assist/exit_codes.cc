/*
 * Maps an error's kind to its printed name and exit code through one switch, so the two cannot
 * drift apart. The other functions build errors from that name or compare against it.
 */
#include "storagetool/assist/exit_codes.h"

#include <string>

namespace orvex::storagetool::assist {
namespace {

struct Named {
  std::string_view name;
  int exitCode;
};

// The kinds without a name are listed instead of caught by a default, which lets a compiler warn
// when a new kind is not handled.
Named NamedOf(common::ErrKind kind) {
  using common::ErrKind;
  switch (kind) {
    case ErrKind::FileNotFound: return {"FileNotFoundError", 1};
    case ErrKind::TaskNotFound: return {"TaskNotFoundError", 2};
    case ErrKind::InvalidArgs: return {"InvalidArgsError", 3};
    case ErrKind::CheckBucketStatus: return {"CheckBucketStatusError", 4};
    case ErrKind::Initializing: return {"InitializingError", 5};
    case ErrKind::Executed: return {"ExecutedError", 6};
    case ErrKind::Unsupported: return {"UnsupportedError", 7};
    case ErrKind::Uncompleted: return {"UncompeletedError", 8};
    case ErrKind::Interrupted: return {"InterruptedError", 9};
    case ErrKind::EmptyArgs: return {"EmptyArgsError", -1};
    // A run that failed before its command returned.
    case ErrKind::Unexpected: return {"UnexpectedError", -1};
    case ErrKind::Failed:
    case ErrKind::None:
    case ErrKind::InputInterrupted:
    case ErrKind::InputEnded:
    case ErrKind::UnclosedQuote:
    case ErrKind::Skipped:
    case ErrKind::AnswerTooLarge: break;
  }
  return {"", -1};
}

}  // namespace

std::string_view NameOf(common::ErrKind kind) { return NamedOf(kind).name; }

common::CliErrorType NamedError(common::ErrKind kind) {
  return common::CliErrorType{std::string(NameOf(kind)), common::ErrTag::None, kind};
}

common::CliErrorType Failure(common::ErrKind kind, std::string printed) {
  return common::CliErrorType{std::move(printed), common::ErrTag::None, kind};
}

// Tells the two sorts of error apart by text: Failure(Executed, "Error: x") differs from
// "ExecutedError" and carries lines, while NamedError(Executed) equals it and does not. Failed has
// no name to compare with, so any non-empty text counts.
bool CarriesText(const common::CliErrorType& err) {
  if (err.kind == common::ErrKind::Failed) return !err.errMessage.empty();
  const std::string_view name = NameOf(err.kind);
  return !name.empty() && err.errMessage != name;
}

// No error gives 0, whereas ErrKind::None passed as a value gives -1.
int ExitCodeOf(std::optional<common::ErrKind> finalError) {
  if (!finalError) return 0;
  return NamedOf(*finalError).exitCode;
}

}  // namespace orvex::storagetool::assist
