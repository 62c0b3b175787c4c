/*
 * Prints the help of sync from fixed tables plus the parts that depend on the constraints it is
 * given. printSyncHelp writes the summary, the numbered syntax lines and then the options in one
 * run: the rows of kBeforeSc, the storage class entry, the rows of kAfterSc and the common
 * options. The output follows the order of the tables, so moving a row moves its line.
 */
#include <fmt/format.h>

#include "storagetool/command/console.h"
#include "storagetool/commands/transfers/transfer_help.h"

namespace orvex::storagetool::command::transfers {
namespace {

// The position of a row gives its number in the output: the single file upload is Syntax 1 and the
// copy Syntax 4. The flag at the end goes to syntaxLine with the row; it is false for the download
// row alone, which is also the one that spells out -config in its text.
constexpr HelpSyntax kSyntaxes[] = {
    {"vltutil sync file_url vlt://bucket[/key] [-dryRun] [-link] [-vlength] [-vmd5] [-p=1] [-threshold=52428800] "
     "[-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-cpd=xxx] [-fr] [-arcDir=xxx] [-o=xxx]",
     true},
    {"vltutil sync folder_url vlt://bucket[/prefix] [-dryRun] [-link] [-delete] [-f] [-vlength] [-vmd5] [-j=1] [-p=1] "
     "[-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-include=*.xxx] [-exclude=*.xxx] "
     "[-timeRange=time1-time2] [-at] [-mf] [-arcDir=xxx] [-o=xxx] [-cpd=xxx]",
     true},
    {"vltutil sync vlt://bucket[/prefix] folder_url [-dryRun] [-tempFileDir=xxx] [-vlength] [-vmd5] [-j=1] [-p=1] "
     "[-threshold=52428800] [-ps=auto] [-include=*.xxx] [-exclude=*.xxx] [-timeRange=time1-time2] [-mf] [-o=xxx] "
     "[-cpd=xxx] [-config=xxx]",
     false},
    {"vltutil sync vlt://srcbucket[/src_prefix] vlt://dstbucket[/dest_prefix] [-dryRun] [-crr] [-vlength] [-vmd5] "
     "[-j=1] [-p=1] [-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-include=*.xxx] "
     "[-exclude=*.xxx] [-timeRange=time1-time2] [-mf] [-o=xxx] [-cpd=xxx]",
     true},
};

// The option table is cut in two at the storage class entry. The possible values of that entry
// come from constraints.params at run time, so it cannot be a row of a constexpr table.
constexpr HelpOption kBeforeSc[] = {
    {"-dryRun", "conduct a dry run"},
    {"-tempFileDir=xxx", "the temp file dir, used to save temporary files during the objects are downloading"},
    {"-link", "upload the actual path of the symbolic-link file/folder"},
    {"-fr", "force to generate the record files"},
    {"-crr", "copy the source object(s) through the client-side cross region replication mode"},
    {"-vlength", "verify the size after the objects are uploaded or downloaded or copied through crr"},
    {"-vmd5", "verify the MD5 value after the objects are uploaded or downloaded or copied through crr"},
    {"-cpd=xxx", "the directory where the part records reside, used to record the synchronization progress"},
    {"-j=1",
     "the maximum number of concurrent synchronization jobs, the default value can be set in the config file"},
    {"-p=1",
     "the maximum number of concurrent synchronization tasks (a task is a sub-job), the default value can be set in "
     "the config file"},
    {"-ps=auto", "the part size of each synchronization task, the default value can be set in the config file"},
    {"-threshold=52428800",
     "the threshold, if it is exceeded, the synchronization job will be divided into multiple tasks by the part "
     "size, the default value can be set in the config file"},
    {"-meta=aaa:bbb#ccc:ddd", "the customized metadata of each object to be uploaded or copied"},
    {"-acl=xxx",
     "the ACL of each object to be uploaded or copied, possible values are "
     "[private|public-read|public-read-write|bucket-owner-full-control]"},
};

// -f has a meaning just together with -delete, so the two rows stand next to each other.
constexpr HelpOption kAfterSc[] = {
    {"-include=*.xxx", "the objects whose names match this pattern will be included"},
    {"-exclude=*.xxx", "the objects whose names match this pattern will be excluded"},
    {"-at", "the files whose latest access time falls into the time range (-timeRange option) will be uploaded"},
    {"-timeRange=time1-time2",
     "the time range for last modified time, between which the objects will be uploaded, downloaded or copied"},
    {"-mf", "the including pattern, the excluding pattern and the time range pattern will task effect on folders"},
    {"-arcDir=xxx", "the archive dir, used to archive the successful uploaded file(s)"},
    {"-snapshot=path", "specify the directory where the snapshot information when uploading files"},
    {"-delete", "delete VLT objects that no longer exist locally during incremental upload synchronization"},
    {"-f",
     "skip the confirmation prompt when using -delete; without this flag, a confirmation is required before "
     "deleting"},
    {"-o=xxx", "the output dir, used to record the synchronization results"},
    {"-encoding-type=url",
     "encoding of file names. The value is url. If this option is not specified, the file names are not encoded."},
    {"-config=xxx", "the path to the custom config file when running this command"},
};

}  // namespace

void printSyncHelp(const features::Constraints& constraints) {
  const auto& p = helpPrinter();
  const auto& params = constraints.params;
  // Built once from the global constraints and given to each syntax line, so all four are made
  // with the same tail.
  const std::string tail = commandCommonSyntax(constraints.globals);
  printHelpBlock(p, "Summary:", p.Sprintf("synchronize objects from the source to the destination"));
  int n = 0;
  // n is raised before it is formatted, so numbering starts at 1 and four rows give Syntax 1 to
  // Syntax 4. A new row needs no change here.
  for (const HelpSyntax& s : kSyntaxes) printHelpBlock(p, fmt::format("Syntax {}:", ++n), syntaxLine(s, params, tail));
  p.Printf("Options:");
  printHelpEntries(p, kBeforeSc);
  // The braces keep a place for the class names taken from params, so the text follows the
  // constraints passed in.
  printStorageClassEntry(p, "the storage class of each object to be uploaded or copied, possible values are [{}]",
                         params);
  printHelpEntries(p, kAfterSc);
  // Uses the same globals as tail, so the common options explained here go with those in the
  // syntax lines.
  commandCommonHelp(p, constraints.globals);
}

}  // namespace orvex::storagetool::command::transfers
