// Splitting one line typed in the interactive shell into command-line words,
// the way a command shell does: blanks separate words; double quotes, single
// quotes and backslashes let a word hold blanks and quotes, and are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace orvex::cli {

// The two failures of a line held in memory (untagged errors with exactly
// these texts; the second of kind UnclosedQuote).
inline constexpr std::string_view kEofAfterEscape = "EOF found after escape character";
inline constexpr std::string_view kEofExpectingQuote = "EOF found when expecting closing quote";

// Reads the words of one line one at a time.
class inputParser {
 public:
  explicit inputParser(std::string_view input) : input(input) {}
  // The next word; none at the end of the input. Fails with kEofAfterEscape
  // or kEofExpectingQuote when the input ends inside an escape or quotes.
  common::Result<std::optional<std::string>> Next();

 private:
  std::string_view input;
  size_t pos = 0;
};

// All words of `line`. On failure `found`, when given, receives the words
// read before the error.
common::Result<std::vector<std::string>> splitInteractiveInput(std::string_view line,
                                                               std::vector<std::string>* found = nullptr);

}  // namespace orvex::cli
