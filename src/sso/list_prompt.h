// A list choice at the console that works on a terminal and with piped
// answers: the choices are printed numbered and one line is read; the answer
// is a number or the exact text of a choice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace orvex::sso {

// Prints `message` and the numbered choices, reads answers from the console
// input until one names a choice (at most three tries). Errors (untagged):
// the read failure ("EOF", "Interrupt"), or "no valid choice" after three
// wrong answers, or "nothing to choose from" for an empty list.
common::Result<std::string> SelectFromList(std::string_view message, const std::vector<std::string>& choices);

}  // namespace orvex::sso
