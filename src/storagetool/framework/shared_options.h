// Options that many storage commands take, declared once; a command lists
// the ones it takes.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::framework::shared {

// -config=xxx: a configuration file for this run (parsed by every command).
extern const OptionSpec kConfig;
// -i, -k, -t, -e and the proxy and custom-domain options, while refreshAKSK
// is on (parsed by every command).
extern const OptionSpec kCredentials;
// The same under another endpoint option (sign's -endpoint): its syntax part
// and its entry's option text.
OptionSpec CredentialsWithEndpoint(std::string_view syntax, std::string_view endpointEntry);
// -payer=xxx: the request payer, while the payer feature is on.
extern const OptionSpec kPayer;
// The same -payer=xxx on the page only: the command sends no payer and
// refuses the option as unknown (clear, archive, check).
extern const OptionSpec kPayerShown;

// The batch options of the report and recursive commands. Each command words
// their help itself: `Described(shared::Recursive(), "batch ... by prefix")`.
// Functions, so that a command's own value may copy one while the program
// starts.
const OptionSpec& Recursive();    // -r: every object under the prefix
const OptionSpec& Force();        // -f: no confirmation
const OptionSpec& ForceRecord();  // -fr: report files for one object too
const OptionSpec& OutputDir();    // -o=xxx: the report folder
const OptionSpec& Jobs();         // -j=1: the parallel tasks of a batch
const OptionSpec& Versions();     // -v: versions of objects by prefix
const OptionSpec& VersionId();    // -versionId=xxx: one version of the object
// -encoding-type=url: the listing's names URL-encoded (its help included).
const OptionSpec& EncodingType();
// -ps=auto: the part size of a command's transfers, whose help names them
// by what `task` gives ("download": "the part size of each download task,
// ..."); none: no help.
OptionSpec PartSize(std::string (*task)());

}  // namespace orvex::storagetool::framework::shared
