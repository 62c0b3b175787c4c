#include <fmt/format.h>

#include "storagetool/command/console.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/ls_command.h"

namespace orvex::storagetool::listing {

void LsCommand::printHelpPage() {
  using command::printHelpBlock;
  using command::printHelpEntry;
  const auto& p = helpPrinter();
  const std::string common = " [-config=xxx]" + command::commandCommonSyntax(globals_);
  const std::string tail = common + command::commandRequestPayerSyntax(globals_);
  printHelpBlock(p, "Summary:", getDescription(&p));
  printHelpBlock(p, "Syntax 1:",
                 "vltutil ls [-s] [-limit=1]" +
                     command::CommonSyntaxWithFeatureParams(params_, {{"sc", "-sc"}, {"j", "-j=1"}}) + common);
  printHelpBlock(p, "Syntax 2:",
                 "vltutil ls vlt://bucket[/prefix] [-s] [-d] [-v] [-du] [-format=default] [-marker=xxx] "
                 "[-versionIdMarker=xxx] [-bf=xxx] [-limit=1]" +
                     tail);
  printHelpBlock(p, "Syntax 3:",
                 "vltutil ls vlt://bucket[/prefix] [-s] [-d] [-v] -m [-a] [-uploadIdMarker=xxx] [-marker=xxx] "
                 "[-versionIdMarker=xxx] [-limit=1]" +
                     tail);
  p.Printf("Options:");
  printHelpEntry(p, "-s", "show results in brief mode");
  command::PrintfWithFeatureParams(p, "-sc", "show storage class of each bucket", "sc", params_);
  command::PrintfWithFeatureParams(p, "-j",
                                   "the maximum number of concurrent jobs for querying the storage classes of "
                                   "buckets, the default value can be set in the config file",
                                   "j", params_);
  printHelpEntry(p, "-d", "list objects and sub-folders in the current folder");
  printHelpEntry(p, "-v", "list versions of objects in a bucket");
  printHelpEntry(p, "-format=default",
                 "specifies that listing results are printed in the specified format, possible values are "
                 "[default].");
  printHelpEntry(p, "-m", "list multipart uploads");
  printHelpEntry(p, "-a", "list both objects and multipart uploads");
  printHelpEntry(p, "-du", "obtains the size of the specified storage space, no effect when used with -m");
  printHelpEntry(p, "-fs",
                 "list objects or versions of objects in posix bucket, with the limit value set to 0 when "
                 "specified.");
  printHelpEntry(p, "-marker=xxx", "the marker to list objects or multipart uploads");
  printHelpEntry(p, "-versionIdMarker=xxx", "the version ID marker to list versions of objects");
  printHelpEntry(p, "-uploadIdMarker=xxx", "the upload ID marker to list multipart uploads");
  printHelpEntry(p, "-bf=xxx",
                 "the bytes format in results when listing objects or listing versions of objects, possible "
                 "values are [human-readable|raw]");
  printHelpEntry(p, "-limit=1000", "show results by limited number");
  printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
  printHelpEntry(p, "-o=xxx", "the output dir, used to query the failure result files");
  printHelpEntry(p, "-encoding-type=url",
                 "encoding of file names. The value is url. If this option is not specified, the file names are "
                 "not encoded.");
  command::PrintfWithFeatureParams(p, "-failed", "list failure result files in the specified directory", "failed",
                                   params_);
  command::commandCommonHelp(p, globals_);
  command::commandRequestPayerHelp(p, globals_);
}

}  // namespace orvex::storagetool::listing
