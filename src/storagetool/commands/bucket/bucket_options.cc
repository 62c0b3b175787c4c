#include "storagetool/commands/bucket/bucket_options.h"

namespace orvex::storagetool::commands::bucket {

const command::OptionSpec kFileMethod{
    .name = "method",
    .type = command::OptionType::Text,
    .help = {{"-method=xxx", "the operation you want to do, possible values are [get, put, delete]"}},
};

const command::OptionSpec kRuleMethod{
    .name = "method",
    .type = command::OptionType::Text,
    .help = {{"-method=xxx", "the operation you want to do,possible values are [get, put, delete]"}},
};

}  // namespace orvex::storagetool::commands::bucket
