#include "storagetool/command/shared_options.h"

namespace orvex::storagetool::command::shared {

const OptionSpec kConfig{
    .name = "config",
    .syntax = " [-config=xxx]",
    .help = {{"-config=xxx", "the path to the custom config file when running this command"}},
};

const OptionSpec kCredentials{
    .name = "credentials",
    .syntax = " [-i=xxx] [-k=xxx] [-t=xxx] [-e=xxx]",
    .help = {{"-e=xxx", "endpoint"},
             {"-i=xxx", "access key ID"},
             {"-k=xxx", "security key ID"},
             {"-t=xxx", "security token"},
             {"-bucket-cname", "bucket custom domain name"},
             {"-proxy-url", "proxy URL"},
             {"-no-proxy-url", "no proxy URL"}},
    .globalKey = "refreshAKSK",
};

const OptionSpec kPayer{
    .name = "payer",
    .type = OptionType::Text,
    .syntax = " [-payer=xxx]",
    .help = {{"-payer=xxx", "request payer,possible values are [requester]"}},
    .globalKey = "payer",
};

const OptionSpec kPayerShown{
    .name = "payer",
    .syntax = kPayer.syntax,
    .help = kPayer.help,
    .globalKey = kPayer.globalKey,
};

}  // namespace orvex::storagetool::command::shared
