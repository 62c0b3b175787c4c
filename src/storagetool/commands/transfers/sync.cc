#include "storagetool/commands/transfers/sync.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/declared_transfer.h"
#include "storagetool/commands/transfers/delete_phase.h"
#include "storagetool/commands/transfers/delete_plan.h"
#include "storagetool/commands/transfers/transfer_args.h"

namespace orvex::storagetool::command::transfers {
namespace {

class SyncCommand : public CpFolders {
 public:
  using CpFolders::CpFolders;

  void beginRun() {
    beginTransferRun();
    // Every run walks the whole source, asks nothing per object, never
    // puts the source folder's name in front and skips what is unchanged.
    recursive = force = flat = update = true;
  }
  void bindOptions(OptionValues& values) {
    bindFolderOptions(values);
    values.Bind("f", &deleteForce);
  }
  common::Result<> run();

 private:
  bool deleteForce = false;  // the -f of sync: no question before the delete phase
};

common::Result<> SyncCommand::run() {
  auto urls = prepareUrls();
  if (!urls) return common::Fail(urls.error());
  if (auto ok = checkDeletePrerequisites("sync", urls->mode, true, true, del,
                                         assist::NormalizeFilePath(urls->source));
      !ok) {
    return ok;
  }
  if (auto ok = checkEncodingType(); !ok) return ok;
  switch (urls->mode) {
    case TransferMode::Upload:
      return uploadSource(urls->source, urls->destination, true,
                          [this](const FolderTarget& target, const transfer::ObjectAttributes& attributes) {
                            if (del) return uploadFolderWithDelete(target, attributes, "sync", deleteForce);
                            return uploadFolderTree(target, attributes);
                          });
    case TransferMode::Download: {
      auto from = downloadSource(urls->source);
      if (!from) return common::Fail(from.error());
      printStart();
      return downloadFolderTree(from->bucket, from->key, assist::NormalizeFilePath(urls->destination), "!");
    }
    case TransferMode::Copy: {
      if (auto ok = checkCopyArgsWithNoCrr(); !ok) return ok;
      return doCopy(urls->source, urls->destination);
    }
  }
  return assist::FailNamed(assist::kInvalidArgsError);
}

common::Result<> RunSync(Invocation& in) { return in.As<SyncCommand>().run(); }

const TransferOptionSet& T = TransferOptions();
const OptionSpec kDryRun = Entry(T.dryRun, "-dryRun", "conduct a dry run");
const OptionSpec kTempFileDir = Entry(T.tempFileDir, "-tempFileDir=xxx",
                                      "the temp file dir, used to save temporary files during the objects are downloading");
const OptionSpec kLink = Entry(T.link, "-link", "upload the actual path of the symbolic-link file/folder");
const OptionSpec kFr = Described(shared::ForceRecord(), "force to generate the record files");
const OptionSpec kCrr =
    Entry(T.crr, "-crr", "copy the source object(s) through the client-side cross region replication mode");
const OptionSpec kVlength =
    Entry(T.vlength, "-vlength", "verify the size after the objects are uploaded or downloaded or copied through crr");
const OptionSpec kVmd5 = Entry(T.vmd5, "-vmd5",
                               "verify the MD5 value after the objects are uploaded or downloaded or copied through crr");
const OptionSpec kCpd = Entry(T.cpd, "-cpd=xxx",
                              "the directory where the part records reside, used to record the synchronization progress");
const OptionSpec kJ = Described(
    shared::Jobs(),
    "the maximum number of concurrent synchronization jobs, the default value can be set in the config file");
const OptionSpec kP = Entry(T.p, "-p=1",
                            "the maximum number of concurrent synchronization tasks (a task is a sub-job), the default "
                            "value can be set in the config file");
const OptionSpec kPs = Entry(T.ps, "-ps=auto",
                             "the part size of each synchronization task, the default value can be set in the config "
                             "file");
const OptionSpec kThreshold =
    Entry(T.threshold, "-threshold=52428800",
          "the threshold, if it is exceeded, the synchronization job will be divided into multiple tasks by the part "
          "size, the default value can be set in the config file");
const OptionSpec kMeta =
    Entry(T.meta, "-meta=aaa:bbb#ccc:ddd", "the customized metadata of each object to be uploaded or copied");
const OptionSpec kAcl = Entry(T.acl, "-acl=xxx",
                              "the ACL of each object to be uploaded or copied, possible values are "
                              "[private|public-read|public-read-write|bucket-owner-full-control]");
const OptionSpec kSc =
    Entry(T.sc, "-sc=xxx", "the storage class of each object to be uploaded or copied, possible values are [{}]");
const OptionSpec kInclude =
    Entry(T.include, "-include=*.xxx", "the objects whose names match this pattern will be included");
const OptionSpec kExclude =
    Entry(T.exclude, "-exclude=*.xxx", "the objects whose names match this pattern will be excluded");
const OptionSpec kAt =
    Entry(T.at, "-at", "the files whose latest access time falls into the time range (-timeRange option) will be uploaded");
const OptionSpec kTimeRange =
    Entry(T.timeRange, "-timeRange=time1-time2",
          "the time range for last modified time, between which the objects will be uploaded, downloaded or copied");
const OptionSpec kMf =
    Entry(T.mf, "-mf", "the including pattern, the excluding pattern and the time range pattern will task effect on folders");
const OptionSpec kArcDir =
    Entry(T.arcDir, "-arcDir=xxx", "the archive dir, used to archive the successful uploaded file(s)");
const OptionSpec kSnapshot{
    .name = "snapshot",
    .type = OptionType::Text,
    .help = {{"-snapshot=path", "specify the directory where the snapshot information when uploading files"}}};
const OptionSpec kDelete{
    .name = "delete",
    .type = OptionType::Bool,
    .help = {{"-delete", "delete VLT objects that no longer exist locally during incremental upload synchronization"}}};
const OptionSpec kDeleteForce{
    .name = "f",
    .type = OptionType::Bool,
    .help = {{"-f", "skip the confirmation prompt when using -delete; without this flag, a confirmation is required "
                    "before deleting"}}};
const OptionSpec kO = Described(shared::OutputDir(), "the output dir, used to record the synchronization results");
const OptionSpec kPayer = TransferOptions().hiddenPayer;

}  // namespace

const CommandSpec kSync{
    .word = "sync",
    .description = "synchronize objects from the source to the destination",
    .usage = {"file_url cloud_url [options...]", "cloud_url file_url [options...]", "cloud_url cloud_url [options...]"},
    .summary = "synchronize objects from the source to the destination",
    .syntax = {{"Syntax 1:",
                "vltutil sync file_url vlt://bucket[/key] [-dryRun] [-link] [-vlength] [-vmd5] [-p=1] "
                "[-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-cpd=xxx] [-fr] [-arcDir=xxx] "
                "[-o=xxx]",
                {"sc", "config", "credentials"}},
               {"Syntax 2:",
                "vltutil sync folder_url vlt://bucket[/prefix] [-dryRun] [-link] [-delete] [-f] [-vlength] [-vmd5] "
                "[-j=1] [-p=1] [-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-include=*.xxx] "
                "[-exclude=*.xxx] [-timeRange=time1-time2] [-at] [-mf] [-arcDir=xxx] [-o=xxx] [-cpd=xxx]",
                {"sc", "config", "credentials"}},
               {"Syntax 3:",
                "vltutil sync vlt://bucket[/prefix] folder_url [-dryRun] [-tempFileDir=xxx] [-vlength] [-vmd5] [-j=1] "
                "[-p=1] [-threshold=52428800] [-ps=auto] [-include=*.xxx] [-exclude=*.xxx] [-timeRange=time1-time2] "
                "[-mf] [-o=xxx] [-cpd=xxx] [-config=xxx]",
                {"credentials"}},
               {"Syntax 4:",
                "vltutil sync vlt://srcbucket[/src_prefix] vlt://dstbucket[/dest_prefix] [-dryRun] [-crr] [-vlength] "
                "[-vmd5] [-j=1] [-p=1] [-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] "
                "[-include=*.xxx] [-exclude=*.xxx] [-timeRange=time1-time2] [-mf] [-o=xxx] [-cpd=xxx]",
                {"sc", "config", "credentials"}}},
    .options = WithTransferOptions({&kDryRun,    &kTempFileDir, &kLink,     &kFr,       &kCrr,       &kVlength,
                                    &kVmd5,      &kCpd,         &kJ,        &kP,        &kPs,        &kThreshold,
                                    &kMeta,      &kAcl,         &kSc,       &kInclude,  &kExclude,   &kAt,
                                    &kTimeRange, &kMf,          &kArcDir,   &kSnapshot, &kDelete,    &kDeleteForce,
                                    &kO,         &shared::EncodingType(),   &shared::kConfig, &shared::kCredentials,
                                    &kPayer}),
    .run = RunSync,
    .make = MakeDeclaredTransfer<SyncCommand>,
};

}  // namespace orvex::storagetool::command::transfers
