#include <fmt/format.h>

#include "storagetool/command/console.h"
#include "storagetool/commands/transfers/transfer_help.h"

namespace orvex::storagetool::command::transfers {
namespace {

constexpr HelpSyntax kSyntaxes[] = {
    {"vltutil cp file_url|folder_url vlt://bucket[/key] [-dryRun] [-link] [-u] [-vlength] [-vmd5] [-p=1] "
     "[-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-cpd=xxx] [-fr] [-arcDir=xxx] [-o=xxx]",
     true},
    {"vltutil cp folder_url vlt://bucket[/prefix] -r [-dryRun] [-link] [-f] [-u] [-delete] [-vlength] [-vmd5] [-flat] "
     "[-j=1] [-p=1] [-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-include=*.xxx] "
     "[-exclude=*.xxx] [-timeRange=time1-time2] [-mf] [-arcDir=xxx] [-o=xxx] [-cpd=xxx]",
     true},
    {"vltutil cp file1_url,folder1_url|filelist_url vlt://bucket[/prefix] -msm=1 [-r] [-dryRun] [-link] [-f] [-u] "
     "[-vlength] [-vmd5] [-flat] [-j=1] [-p=1] [-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] "
     "[-include=*.xxx] [-exclude=*.xxx] [-timeRange=time1-time2] [-mf] [-arcDir=xxx] [-o=xxx] [-cpd=xxx]",
     true},
    {"vltutil cp vlt://bucket/key file_url|folder_url [-dryRun] [-tempFileDir=xxx] [-u] [-vlength] [-vmd5] [-p=1] "
     "[-threshold=52428800] [-versionId=xxx] [-ps=auto] [-cpd=xxx] [-fr] [-o=xxx] [-config=xxx]",
     false},
    {"vltutil cp vlt://bucket[/prefix] folder_url -r [-dryRun] [-tempFileDir=xxx] [-f] [-u] [-vlength] [-vmd5] [-flat] "
     "[-j=1] [-p=1] [-threshold=52428800] [-ps=auto] [-include=*.xxx] [-exclude=*.xxx] [-timeRange=time1-time2] [-at] "
     "[-disableDirObject] [-mf] [-o=xxx] [-cpd=xxx] [-config=xxx]",
     false},
    {"vltutil cp vlt://srcbucket/key vlt://dstbucket/[dest] [-dryRun] [-u] [-crr] [-vlength] [-vmd5] [-p=1] "
     "[-threshold=52428800] [-versionId=xxx] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-cpd=xxx] [-fr] [-o=xxx]",
     true},
    {"vltutil cp vlt://srcbucket[/src_prefix] vlt://dstbucket[/dest_prefix] -r [-dryRun] [-f] [-u] [-crr] [-vlength] "
     "[-vmd5] [-flat] [-j=1] [-p=1] [-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] "
     "[-include=*.xxx] [-exclude=*.xxx] [-timeRange=time1-time2] [-mf] [-o=xxx] [-cpd=xxx]",
     true},
};

// Offered only where "recover" is not withheld.
constexpr HelpSyntax kRecoverSyntax = {
    "vltutil cp -recover=xxx [-dryRun] [-crr] [-f] [-u] [-vlength] [-vmd5] [-j=1] [-p=1] [-threshold=52428800] "
    "[-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-include=*.xxx] [-exclude=*.xxx] [-timeRange=time1-time2] [-mf] "
    "[-arcDir=xxx] [-tempFileDir=xxx] [-o=xxx] [-cpd=xxx]",
    true};

constexpr HelpOption kBeforeRecover[] = {
    {"-dryRun", "conduct a dry run"},
    {"-tempFileDir", "the temp file dir, used to save temporary files during the objects are downloading"},
    {"-link", "upload the actual path of the symbolic-link file/folder"},
    {"-r", "batch upload, download or copy objects by prefix (folder)"},
    {"-strict-url", "strictly match paths during the objects are copying"},
    {"-encoding-type=url",
     "encoding of file names. The value is url. If this option is not specified, the file names are not encoded."},
};

constexpr HelpOption kBeforeSc[] = {
    {"-f", "force mode, the progress will not be suspended while objects are to be uploaded, downloaded or copied"},
    {"-fr", "force to generate the record files"},
    {"-u", "upload, download or copy the changed sources only"},
    {"-crr", "copy the source object(s) through the client-side cross region replication mode"},
    {"-vlength", "verify the size after the objects are uploaded or downloaded or copied through crr"},
    {"-vmd5", "verify the MD5 value after the objects are uploaded or downloaded or copied through crr"},
    {"-flat", "upload, download or copy the sources without the relative parent folder/prefix"},
    {"-cpd=xxx",
     "the directory where the part records reside, used to record the progress of upload, download or copy jobs"},
    {"-j=1",
     "the maximum number of concurrent upload, download or copy jobs, the default value can be set in the config "
     "file"},
    {"-p=1",
     "the maximum number of concurrent upload, download or copy tasks (a task is a sub-job), the default value can "
     "be set in the config file"},
    {"-versionId=xxx", "the version ID of the object to be copied or downloaded"},
    {"-ps=auto", "the part size of each upload, download or copy task, the default value can be set in the config file"},
    {"-threshold=52428800",
     "the threshold, if it is exceeded, the upload, download or copy job will be divided into multiple tasks by the "
     "part size, the default value can be set in the config file"},
    {"-meta=aaa:bbb#ccc:ddd", "the customized metadata of each object to be uploaded or copied"},
    {"-acl=xxx",
     "the ACL of each object to be uploaded or copied, possible values are "
     "[private|public-read|public-read-write|bucket-owner-full-control]"},
};

constexpr HelpOption kAfterSc[] = {
    {"-include=*.xxx", "the objects whose names match this pattern will be included"},
    {"-exclude=*.xxx", "the objects whose names match this pattern will be excluded"},
    {"-at", "the files whose latest access time falls into the time range (-timeRange option) will be uploaded"},
    {"-disableDirObject", "the folder will not be uploaded as a object"},
    {"-timeRange=time1-time2",
     "the time range for last modified time, between which the objects will be uploaded, downloaded or copied"},
    {"-mf", "the including pattern, the excluding pattern and the time range pattern will task effect on folders"},
    {"-arcDir=xxx", "the archive dir, used to archive the successful uploaded file(s)"},
    {"-o=xxx", "the output dir, used to record the upload, download or copy results"},
    {"-snapshot=path", "specify the directory where the snapshot information when uploading files"},
    {"-clear=xxx", "delete the failure result files after the task is resumed"},
    {"-delete",
     "delete VLT objects that no longer exist locally during incremental upload synchronization (must be used "
     "with -u)"},
    {"-config=xxx", "the path to the custom config file when running this command"},
};

}  // namespace

void printCpHelp(const features::Constraints& constraints) {
  const auto& p = helpPrinter();
  const auto& params = constraints.params;
  const std::string tail = commandCommonSyntax(constraints.globals) + commandRequestPayerSyntax(constraints.globals);
  printHelpBlock(p, "Summary:", p.Sprintf("upload, download or copy objects"));
  int n = 0;
  for (const HelpSyntax& s : kSyntaxes) printHelpBlock(p, fmt::format("Syntax {}:", ++n), syntaxLine(s, params, tail));
  if (!params.contains("recover")) {
    printHelpBlock(p, fmt::format("Syntax {}:", ++n), syntaxLine(kRecoverSyntax, params, tail));
  }
  p.Printf("Options:");
  printHelpEntries(p, kBeforeRecover);
  PrintfWithFeatureParams(p, "-recover", "recover the failed upload, download or copy tasks by task ID", "recover",
                          params);
  printHelpEntries(p, kBeforeSc);
  printStorageClassEntry(p, "the storage class of each object to be uploaded or copied, possible values are [{}]",
                         params);
  printHelpEntries(p, kAfterSc);
  commandCommonHelp(p, constraints.globals);
  commandRequestPayerHelp(p, constraints.globals);
}

}  // namespace orvex::storagetool::command::transfers
