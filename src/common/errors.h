// Tagged errors: every failure of the client travels as a CliErrorType value
// whose tag says whose fault it is, and is printed once by the outermost caller.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace orvex::common {

// The origin of an error, printed in front of its message.
enum class ErrTag {
  None,         // no tag: prints as the bare message
  Use,          // "[USE_ERROR]": wrong input or local conditions; never logged
  Cli,          // "[CLI_ERROR]": internal failures of the client
  OpenApi,      // "[OPENAPI_ERROR]": a failed call of a cloud API or remote service
  ApiExplorer,  // "[APIE_ERROR]": the API-explorer metadata service
  Network,      // "[NETWORK_ERROR]": a connection failure while sending
};

// The printed form of a tag ("" for ErrTag::None).
std::string_view TagText(ErrTag tag);

// What a failure is, for the callers that act on it rather than print it;
// set where the failure arises, so no caller reads meaning from the text.
enum class ErrKind {
  None,
  // Answers read at the console.
  InputInterrupted,  // Ctrl+C at a question
  InputEnded,        // the input ended before an answer
  UnclosedQuote,     // a typed line ended inside quotes
  // The storage tool's named errors: each prints its name and ends a run
  // with its own exit code (storagetool/assist/exit_codes.h).
  FileNotFound,
  TaskNotFound,
  InvalidArgs,
  CheckBucketStatus,
  Initializing,
  Executed,
  Unsupported,
  Uncompleted,
  Interrupted,
  EmptyArgs,
  Unexpected,
  // A storage command's failure without a name of its own: it prints its
  // text and ends the run with -1.
  Failed,
  // A storage command that skipped its work on purpose: nothing to print.
  Skipped,
  // An answer too large to hold or show (it inflated past its bound, or did
  // not fit in memory): the call ends with a non-zero exit status.
  AnswerTooLarge,
};

struct CliErrorType {
  std::string errMessage;
  ErrTag errTag = ErrTag::None;
  ErrKind kind = ErrKind::None;

  // The message alone.
  const std::string& Error() const { return errMessage; }
  // The tag immediately followed by the message, no blank between.
  std::string GetErrorMessage() const;

  bool operator==(const CliErrorType&) const = default;
};

// Keeps an existing tag; an untagged error takes `tag`.
CliErrorType AddErrorTag(CliErrorType err, ErrTag tag);
// A plain text (for example a library's error text) becomes a tagged error.
CliErrorType AddErrorTag(std::string message, ErrTag tag);

inline CliErrorType UseTagError(CliErrorType e) { return AddErrorTag(std::move(e), ErrTag::Use); }
inline CliErrorType UseTagError(std::string m) { return AddErrorTag(std::move(m), ErrTag::Use); }
inline CliErrorType CliTagError(CliErrorType e) { return AddErrorTag(std::move(e), ErrTag::Cli); }
inline CliErrorType CliTagError(std::string m) { return AddErrorTag(std::move(m), ErrTag::Cli); }
inline CliErrorType OpenApiTagError(CliErrorType e) { return AddErrorTag(std::move(e), ErrTag::OpenApi); }
inline CliErrorType OpenApiTagError(std::string m) { return AddErrorTag(std::move(m), ErrTag::OpenApi); }
inline CliErrorType ApiExplorerTagError(CliErrorType e) { return AddErrorTag(std::move(e), ErrTag::ApiExplorer); }
inline CliErrorType ApiExplorerTagError(std::string m) { return AddErrorTag(std::move(m), ErrTag::ApiExplorer); }
inline CliErrorType NetWorkTagError(CliErrorType e) { return AddErrorTag(std::move(e), ErrTag::Network); }
inline CliErrorType NetWorkTagError(std::string m) { return AddErrorTag(std::move(m), ErrTag::Network); }

// A new message under the tag of `err` (a new failure: no kind).
inline CliErrorType ResetErrorMessage(const CliErrorType& err, std::string message) {
  return CliErrorType{std::move(message), err.errTag};
}

// The result of every fallible routine: a value or a tagged error.
template <class T = void>
using Result = std::expected<T, CliErrorType>;

inline std::unexpected<CliErrorType> Fail(CliErrorType e) { return std::unexpected<CliErrorType>(std::move(e)); }

// The input ended while a question waited for its answer: the plain "EOF",
// kind InputEnded.
inline CliErrorType InputEndedError() { return CliErrorType{"EOF", ErrTag::None, ErrKind::InputEnded}; }

// The user gave no answer at all (the input ended, or Ctrl+C): known by the
// kind only, so an answer or message that merely reads "EOF" does not count.
inline bool IsInputEndOrInterrupt(const CliErrorType& err) {
  return err.kind == ErrKind::InputEnded || err.kind == ErrKind::InputInterrupted;
}

}  // namespace orvex::common
