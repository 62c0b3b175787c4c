// Console input of the configure dialogues: plain lines and secrets read
// without echo. On a terminal the secret is read with echo off (and the
// terminal restored even after Ctrl+C); piped input is read as plain lines.
// Input comes from common::InputStream(), so tests feed it a string stream.
#pragma once

#include <cstddef>
#include <string>

#include "common/errors.h"

namespace orvex::config {

// One line without its line end (at most `maxBytes` of it are kept).
// End of input gives the plain error "EOF" (kind InputEnded); Ctrl+C
// "Interrupt" (kind InputInterrupted).
common::Result<std::string> ReadInputLine(std::size_t maxBytes = 16384);

// One line read without echo when standard input is a terminal.
common::Result<std::string> ReadSecretLine(std::size_t maxBytes = 16384);

// readAnonymousInputValue: ReadSecretLine; on failure an empty line is printed
// and the failure returned; on success "****" is printed on a line of its own
// and the answer is returned with surrounding white space removed.
common::Result<std::string> readAnonymousInputValue();

// Surrounding white space removed (common::TrimSpace, as an owned text).
std::string TrimSpace(std::string_view s);

}  // namespace orvex::config
