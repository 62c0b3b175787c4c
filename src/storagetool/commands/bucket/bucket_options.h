// Options several bucket settings commands take.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

// -method=xxx of the commands whose configuration travels as a file.
extern const framework::OptionSpec kFileMethod;
// -method=xxx of lifecycle and bucketpolicy (their page words it tighter).
extern const framework::OptionSpec kRuleMethod;

}  // namespace orvex::storagetool::commands::bucket
