/*
 * Prints the help text for moving objects. The wording sits in constant tables, and one function
 * sends it to the shared help printer in reading order: summary, numbered syntaxes, then options.
 * The options are split over two tables because the storage class entry between them is put
 * together at run time from the constraint parameters. The parts shared with other commands come
 * from helpers that are given the constraints' globals.
 */
#include <fmt/format.h>

#include "storagetool/command/console.h"
#include "storagetool/commands/transfers/transfer_help.h"

namespace orvex::storagetool::command::transfers {
namespace {

// The order of the rows sets the printed number: the single-object form is Syntax 1, the -r form
// Syntax 2. Adjacent literals join with nothing between them, so a piece that goes on in the next
// literal has to end in its own space.
constexpr HelpSyntax kSyntaxes[] = {
    {"vltutil mv vlt://srcbucket/key vlt://dstbucket/[dest] [-dryRun] [-u] [-p=1] [-threshold=52428800] "
     "[-versionId=xxx] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-cpd=xxx] [-fr] [-o=xxx]",
     true},
    {"vltutil mv vlt://srcbucket[/src_prefix] vlt://dstbucket[/dest_prefix] -r [-dryRun] [-f] [-u] [-flat] [-j=1] "
     "[-p=1] [-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-include=*.xxx] [-exclude=*.xxx] "
     "[-timeRange=time1-time2] [-mf] [-cpd=xxx] [-o=xxx]",
     true},
};

// Holds the entries that go ahead of the storage class line; a new option belongs here or in
// kAfterSc depending on which side of that line it should appear.
constexpr HelpOption kBeforeSc[] = {
    {"-dryRun", "conduct a dry run"},
    {"-r", "batch move objects by prefix"},
    {"-f", "force mode, the progress will not be suspended while objects are to be moved"},
    {"-fr", "force to generate the record files"},
    {"-u", "move the changed sources only"},
    {"-flat", "move the sources without the relative parent prefix"},
    {"-cpd=xxx", "the directory where the part records reside, used to record the progress of movement jobs"},
    {"-j=1", "the maximum number of movement jobs, the default value can be set in the config file"},
    {"-p=1",
     "the maximum number of concurrent movement tasks (a task is a sub-job), the default value can be set in the "
     "config file"},
    {"-versionId=xxx", "the version ID of the object to be moved"},
    {"-ps=auto", "the part size of each movement task, the default value can be set in the config file"},
    {"-threshold=52428800",
     "the threshold, if it is exceeded, the movement job will be divided into multiple tasks by the part size, the "
     "default value can be set in the config file"},
    {"-meta=aaa:bbb#ccc:ddd", "the customized metadata of each object to be moved"},
    {"-acl=xxx",
     "the ACL of each object to be moved, possible values are "
     "[private|public-read|public-read-write|bucket-owner-full-control]"},
};

constexpr HelpOption kAfterSc[] = {
    {"-include=*.xxx", "the to be moved objects whose names match this pattern will be included"},
    {"-exclude=*.xxx", "the to be moved objects whose names match this pattern will be excluded"},
    {"-timeRange=time1-time2", "the time range, between which the objects will be moved"},
    {"-mf", "the including pattern, the excluding pattern and the time range pattern will task effect on folders"},
    {"-o=xxx", "the output dir, used to record the movement results"},
    {"-encoding-type=url",
     "encoding of file names. The value is url. If this option is not specified, the file names are not encoded."},
    {"-config=xxx", "the path to the custom config file when running this command"},
};

}  // namespace

void printMvHelp(const features::Constraints& constraints) {
  const auto& p = helpPrinter();
  const auto& params = constraints.params;
  // Built once, because every syntax line gets the same tail.
  const std::string tail = commandCommonSyntax(constraints.globals) + commandRequestPayerSyntax(constraints.globals);
  printHelpBlock(p, "Summary:", p.Sprintf("move objects"));
  // Counting up before formatting starts the numbering at 1, and a further row in kSyntaxes would
  // be numbered without a change here.
  int n = 0;
  for (const HelpSyntax& s : kSyntaxes) printHelpBlock(p, fmt::format("Syntax {}:", ++n), syntaxLine(s, params, tail));
  p.Printf("Options:");
  printHelpEntries(p, kBeforeSc);
  // The possible values are left as a {} placeholder and params is handed over with the text,
  // whereas the -acl values are spelled out in the table.
  printStorageClassEntry(p, "the storage class of each object to be moved, possible values are [{}]", params);
  printHelpEntries(p, kAfterSc);
  commandCommonHelp(p, constraints.globals);
  commandRequestPayerHelp(p, constraints.globals);
}

}  // namespace orvex::storagetool::command::transfers
