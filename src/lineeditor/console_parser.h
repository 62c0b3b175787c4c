// Console input: raw mode, pending keys, the window size.
#pragma once

#include <cstdint>
#include <string>

#include "common/errors.h"

namespace orvex::lineeditor {

struct WinSize {
  std::uint16_t Row = 0;
  std::uint16_t Col = 0;
  bool operator==(const WinSize&) const = default;
};

// What Read reports when no input is pending, and at the end of input (the
// terminal hung up).
inline constexpr std::string_view kNoInput = "EAGAIN";
inline constexpr std::string_view kEndOfInput = "EOF";

// The error Read returns at the end of input: kEndOfInput, kind InputEnded.
inline common::CliErrorType EndOfInputError() {
  return common::CliErrorType{std::string(kEndOfInput), common::ErrTag::None, common::ErrKind::InputEnded};
}

class ConsoleParser {
 public:
  virtual ~ConsoleParser() = default;
  // Opens the console and switches it to raw mode.
  virtual common::Result<void> Setup() = 0;
  // Restores the mode Setup found.
  virtual common::Result<void> TearDown() = 0;
  virtual common::Result<WinSize> GetWinSize() = 0;
  // One key of the pending input, at once: kNoInput when nothing is
  // pending, kEndOfInput when the console is gone.
  virtual common::Result<std::string> Read() = 0;
};

}  // namespace orvex::lineeditor
