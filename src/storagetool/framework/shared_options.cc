#include "storagetool/framework/shared_options.h"

namespace orvex::storagetool::framework::shared {

const OptionSpec kConfig{
    .name = "config",
    .syntax = " [-config=xxx]",
    .help = {{"-config=xxx", "the path to the custom config file when running this command"}},
};

OptionSpec CredentialsWithEndpoint(std::string_view syntax, std::string_view endpointEntry) {
  return {
      .name = "credentials",
      .syntax = syntax,
      .help = {{endpointEntry, "endpoint"},
               {"-i=xxx", "access key ID"},
               {"-k=xxx", "security key ID"},
               {"-t=xxx", "security token"},
               {"-bucket-cname", "bucket custom domain name"},
               {"-proxy-url", "proxy URL"},
               {"-no-proxy-url", "no proxy URL"}},
      .globalKey = "refreshAKSK",
  };
}

const OptionSpec kCredentials = CredentialsWithEndpoint(" [-i=xxx] [-k=xxx] [-t=xxx] [-e=xxx]", "-e=xxx");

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

const OptionSpec& Recursive() {
  static const OptionSpec o{.name = "r", .type = OptionType::Bool, .syntax = " -r", .help = {{"-r", ""}}};
  return o;
}

const OptionSpec& Force() {
  static const OptionSpec o{.name = "f", .type = OptionType::Bool, .syntax = " [-f]", .help = {{"-f", ""}}};
  return o;
}

const OptionSpec& ForceRecord() {
  static const OptionSpec o{.name = "fr", .type = OptionType::Bool, .syntax = " [-fr]", .help = {{"-fr", ""}}};
  return o;
}

const OptionSpec& OutputDir() {
  static const OptionSpec o{.name = "o", .type = OptionType::Text, .syntax = " [-o=xxx]", .help = {{"-o=xxx", ""}}};
  return o;
}

const OptionSpec& Jobs() {
  static const OptionSpec o{
      .name = "j", .type = OptionType::Int, .dflt = "0", .syntax = " [-j=1]", .help = {{"-j=1", ""}}};
  return o;
}

const OptionSpec& Versions() {
  static const OptionSpec o{.name = "v", .type = OptionType::Bool, .syntax = " [-v]", .help = {{"-v", ""}}};
  return o;
}

const OptionSpec& VersionId() {
  static const OptionSpec o{
      .name = "versionId", .type = OptionType::Text, .syntax = " [-versionId=xxx]", .help = {{"-versionId=xxx", ""}}};
  return o;
}

OptionSpec PartSize(std::string (*task)()) {
  OptionSpec o{.name = "ps", .type = OptionType::Text, .syntax = " [-ps=auto]", .fillHelp = task};
  if (task) o.help = {{"-ps=auto", "the part size of each {} task, the default value can be set in the config file"}};
  return o;
}

const OptionSpec& EncodingType() {
  static const OptionSpec o{.name = "encoding-type",
                            .type = OptionType::Text,
                            .help = {{"-encoding-type=url", "encoding of file names. The value is url. If this option "
                                                            "is not specified, the file names are not encoded."}}};
  return o;
}

}  // namespace orvex::storagetool::framework::shared
