#include "storagetool/commands/share/share_options.h"

namespace orvex::storagetool::commands::share {

const command::OptionSpec kAccessCode{
    .name = "ac",
    .type = command::OptionType::Text,
    .syntax = " [-ac=xxx]",
    .help = {{"-ac=xxx", "the access code"}},
};

}  // namespace orvex::storagetool::commands::share
