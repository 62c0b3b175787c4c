// The printer help pages go through: the current language's, English before
// the messages are set up.
#pragma once

#include "storagetool/command/i18n/printer.h"

namespace orvex::storagetool::listing {

const i18n::PrinterWrapper& helpPrinter();

}  // namespace orvex::storagetool::listing
