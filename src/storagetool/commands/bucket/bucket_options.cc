/*
 * Defines two -method options that differ by one space in the help text; the header's extern
 * declarations give these constants the external linkage other files need.
 */
#include "storagetool/commands/bucket/bucket_options.h"

namespace orvex::storagetool::commands::bucket {

const framework::OptionSpec kFileMethod{
    .name = "method",
    .type = framework::OptionType::Text,
    .help = {{"-method=xxx", "the operation you want to do, possible values are [get, put, delete]"}},
};

const framework::OptionSpec kRuleMethod{
    .name = "method",
    .type = framework::OptionType::Text,
    .help = {{"-method=xxx", "the operation you want to do,possible values are [get, put, delete]"}},
};

}  // namespace orvex::storagetool::commands::bucket
