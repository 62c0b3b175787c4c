// The storage tool's named errors: the name each one prints and the exit
// code it ends a run with, both read from the error's kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::assist {

// The text of a named error: its name, misspellings included
// ("UncompeletedError"), because users and scripts see it. "" for a kind
// that is not one of the storage tool's named errors.
std::string_view NameOf(common::ErrKind kind);

// An error of `kind` whose text is its name.
common::CliErrorType NamedError(common::ErrKind kind);
inline std::unexpected<common::CliErrorType> FailNamed(common::ErrKind kind) {
  return std::unexpected<common::CliErrorType>(NamedError(kind));
}

// A failure of `kind` carrying the lines it prints (its "Error: ..." text,
// a service error's lines). The run loop prints them once, with a line end,
// and ends the run with the kind's code; nothing below it prints them.
common::CliErrorType Failure(common::ErrKind kind, std::string printed);
inline std::unexpected<common::CliErrorType> FailWith(common::ErrKind kind, std::string printed) {
  return std::unexpected<common::CliErrorType>(Failure(kind, std::move(printed)));
}

// Whether `err` still carries lines to print: a Failure's. A bare named
// error (its text is its name) was printed where it arose, or prints nothing.
// A failure of kind Failed (no name, exit -1) prints whatever text it has.
bool CarriesText(const common::CliErrorType& err);

// The exit code of a run whose final error is of this kind (none: 0; a kind
// without a code of its own: -1).
int ExitCodeOf(std::optional<common::ErrKind> finalError);

}  // namespace orvex::storagetool::assist
