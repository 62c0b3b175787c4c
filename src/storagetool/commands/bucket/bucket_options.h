// Options several bucket settings commands take.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

// -method=xxx of the commands whose configuration travels as a file.
extern const command::OptionSpec kFileMethod;
// -method=xxx of lifecycle and bucketpolicy (their page words it tighter).
extern const command::OptionSpec kRuleMethod;

}  // namespace orvex::storagetool::commands::bucket
