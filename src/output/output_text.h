// What a renderer hands back: the text to print and, when something went
// wrong, the error to show before it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"

namespace orvex::output {

struct OutputText {
  // The rendering; after an error, the answer as received (pretty-printed
  // where it is JSON).
  std::string text;
  // The reason the answer is shown as received.
  std::optional<common::CliErrorType> err;
  // Further warnings (the answer could not be re-indented), to be shown
  // after `err`.
  std::vector<std::string> notes;
};

}  // namespace orvex::output
