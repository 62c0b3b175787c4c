// What the run does with a failure no command returned (an exception that
// reached the run loop): tell the user and the tool log, with the stack.
#pragma once

#include <string_view>

#include "storagetool/framework/console.h"

namespace orvex::storagetool::framework {

// Prints "Unexpect error, please collect the logs and contact our support,
// <failure>" and then the stack on `console`, and logs both at ERROR.
void reportUnexpectedFailure(Console& console, std::string_view failure);

}  // namespace orvex::storagetool::framework
