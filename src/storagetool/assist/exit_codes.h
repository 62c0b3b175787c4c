// The storage tool's named errors and the exit code each one ends a run with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::assist {

// Plain errors whose text is their name; compared byte for byte, misspellings
// included, because scripts rely on the exit codes they map to.
inline constexpr std::string_view kFileNotFoundError = "FileNotFoundError";
inline constexpr std::string_view kTaskNotFoundError = "TaskNotFoundError";
inline constexpr std::string_view kInvalidArgsError = "InvalidArgsError";
inline constexpr std::string_view kCheckBucketStatusError = "CheckBucketStatusError";
inline constexpr std::string_view kInitializingError = "InitializingError";
inline constexpr std::string_view kExecutedError = "ExecutedError";
inline constexpr std::string_view kUnsupportedError = "UnsupportedError";
inline constexpr std::string_view kUncompeletedError = "UncompeletedError";
inline constexpr std::string_view kInterruptedError = "InterruptedError";
inline constexpr std::string_view kEmptyArgsError = "EmptyArgsError";
// The text of a run that failed unexpectedly before its command returned.
inline constexpr std::string_view kUnexpectedError = "UnexpectedError";

// An error whose text is `name`.
common::CliErrorType NamedError(std::string_view name);
inline std::unexpected<common::CliErrorType> FailNamed(std::string_view name) {
  return std::unexpected<common::CliErrorType>(NamedError(name));
}

// The exit code of a run whose final error has this text (none: 0; an
// unknown text: -1).
int ExitCodeOf(const std::optional<std::string>& finalError);

}  // namespace orvex::storagetool::assist
