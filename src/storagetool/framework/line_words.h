// The words of a command line that are no options, parsed with the line
// before the run: a command's argument struct holds them under the name of
// what they are (its URL, its source and target, its paths).
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"

namespace orvex::storagetool::framework {

// A refusal of the command line found while parsing it. The run reports it
// where it checks the words, so what it prints before stays first.
struct LineFault {
  common::CliErrorType error;
  bool helpFirst = false;  // the help page is printed before the error
};

struct LineWords {
  // As typed, from the first word that is no option on.
  std::vector<std::string> typed;
  // What the parse of the options typed after the command's leading words
  // refused: a bad option, or leftover words. None when they were sound, or
  // not parsed because the leading words were refused.
  std::optional<LineFault> rest;
  // The first word as the command's cloud URL, or why it is none: no word,
  // "cloud_url [%s] is not in well format", or `rest`.
  std::expected<std::string, LineFault> url = std::unexpected(LineFault{});
};

}  // namespace orvex::storagetool::framework
