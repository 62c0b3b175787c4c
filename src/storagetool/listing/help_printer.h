// The printer help pages go through: the current language's, English before
// the messages are set up.
#pragma once

#include "storagetool/command/console.h"

namespace orvex::storagetool::listing {

using command::helpPrinter;

}  // namespace orvex::storagetool::listing
