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

// What Read reports when no input is pending.
inline constexpr std::string_view kNoInput = "EAGAIN";

class ConsoleParser {
 public:
  virtual ~ConsoleParser() = default;
  // Opens the console and switches it to raw mode.
  virtual common::Result<void> Setup() = 0;
  // Restores the mode Setup found.
  virtual common::Result<void> TearDown() = 0;
  virtual common::Result<WinSize> GetWinSize() = 0;
  // One key of the pending input, at once: kNoInput when nothing is
  // pending, common::InputEndedError when the console is gone (the terminal
  // hung up).
  virtual common::Result<std::string> Read() = 0;
};

}  // namespace orvex::lineeditor
