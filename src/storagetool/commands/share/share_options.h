// Options that several share commands take, declared once.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::share {

// -ac=xxx: the access code of an authorization code (asked for when missing).
extern const command::OptionSpec kAccessCode;

}  // namespace orvex::storagetool::commands::share
