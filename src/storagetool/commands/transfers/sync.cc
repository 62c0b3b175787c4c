/*
 * Declares the sync command and runs it. kSync ties the option entries, the help texts and the
 * rule for the two URLs to RunSync, and the parsed values land in a SyncArgs. RunSync works in a
 * fixed order: force the settings that make a transfer a sync, prepare the URLs, check the
 * encoding type, then hand over to the upload, download or copy code by mode. An error in an
 * earlier step is returned before that hand-over.
 */
#include "storagetool/commands/transfers/sync.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/commands/transfers/copy_branch.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/transfer_run.h"
#include "storagetool/commands/transfers/upload_branch.h"
#include "storagetool/commands/transfers/declared_transfer.h"
#include "storagetool/commands/transfers/transfer_entries.h"
#include "storagetool/commands/transfers/delete_phase.h"
#include "storagetool/commands/transfers/transfer_args.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// The shared transfer options write into transfer, while -f has a field of its own. It can't share
// batch.force, which RunSync sets to true for every run: whether -f was typed would be lost.
struct SyncArgs {
  TransferArgs transfer;
  bool deleteForce = false;  // the -f of sync: no question before the delete phase
};

common::Result<> RunSync(const SyncArgs& args, RunContext& ctx) {
  TransferRun run(ctx, "sync", args.transfer);
  // Every run walks the whole source, asks nothing per object, never puts
  // the source folder's name in front and skips what is unchanged.
  run.fix([](TransferArgs& a) { a.batch.recursive = a.batch.force = a.flat = a.transfer.update = true; });
  // The URLs are prepared after run.fix, so this step already works with the forced settings,
  // whatever was typed for them.
  auto urls = run.prepareUrlsForDelete();
  if (!urls) return common::Fail(urls.error());
  if (auto ok = checkEncodingType(run); !ok) return ok;
  switch (urls->mode) {
    case TransferMode::Upload:
      // The last argument decides how a folder is uploaded. deleteForce is passed on here alone;
      // the download and copy branches do not read it.
      return uploadSource(run, urls->source, urls->destination, true, folderUploadFor(run, "sync", args.deleteForce));
    case TransferMode::Download: {
      auto from = downloadSource(run, urls->source);
      if (!from) return common::Fail(from.error());
      // Comes after the source has been accepted, so a refused source ends the run without a start
      // line.
      ctx.printStart();
      return downloadFolderTree(run, from->bucket, from->key, assist::NormalizeFilePath(urls->destination), "!");
    }
    case TransferMode::Copy:
      return doCopy(run, urls->source, urls->destination);
  }
  // Each named mode returns above, so this is reached only if mode holds a value outside the enum.
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kInvalidArgs));
}

// T supplies options whose help sync words for itself, as for -p and -cpd; E supplies entries
// taken over as they are, such as E.vmd5 and E.acl.
const TransferOptionSet& T = TransferOptions();
const TransferEntries& E = Entries();
const OptionSpec kTempFileDir =
    Entry(T.tempFileDir, "-tempFileDir=xxx",
          "the temp file dir, used to save temporary files during the objects are downloading");
const OptionSpec kCpd = Entry(
    T.cpd, "-cpd=xxx", "the directory where the part records reside, used to record the synchronization progress");
const OptionSpec kJ =
    Described(shared::Jobs(),
              "the maximum number of concurrent synchronization jobs, the default value can be set in the config file");
const OptionSpec kP = Entry(T.p, "-p=1",
                            "the maximum number of concurrent synchronization tasks (a task is a sub-job), the default "
                            "value can be set in the config file");
const OptionSpec kPs = shared::PartSize([] { return std::string("synchronization"); });
const OptionSpec kThreshold =
    Entry(T.threshold, "-threshold=52428800",
          "the threshold, if it is exceeded, the synchronization job will be divided into multiple tasks by the part "
          "size, the default value can be set in the config file");
const OptionSpec kDelete{
    .name = "delete",
    .type = OptionType::Bool,
    .help = {{"-delete", "delete VLT objects that no longer exist locally during incremental upload synchronization"}}};
const OptionSpec kDeleteForce{
    .name = "f",
    .type = OptionType::Bool,
    .help = {{"-f",
              "skip the confirmation prompt when using -delete; without this flag, a confirmation is required "
              "before deleting"}}};
const OptionSpec kO = Described(shared::OutputDir(), "the output dir, used to record the synchronization results");
// Stands in the option list of kSync but in none of its syntax lines.
const OptionSpec kPayer = TransferOptions().hiddenPayer;

// Runs of words the lines share.
const std::vector<SyntaxWord> kVerify = {Opt(E.vlength), Opt(E.vmd5)};
// The second argument of Opt is the sample value for a syntax line, as in -p=1. The real default
// can come from the config file, as the help texts above say.
const std::vector<SyntaxWord> kParts = {Opt(kP, "1"), Opt(kThreshold, "52428800")};
// Shared by the upload and copy lines. The download line takes -ps by itself, since ACL and
// metadata belong to objects written to a bucket, not to local files.
const std::vector<SyntaxWord> kObjectParts = {Opt(E.acl, "xxx"), Opt(E.meta, "aaa:bbb#ccc:ddd"), Opt(kPs, "auto")};
// Used by the folder and prefix lines; Syntax 1 has a single file as its source and leaves these
// out, together with -j.
const std::vector<SyntaxWord> kFilters = {Opt(E.include, "*.xxx"), Opt(E.exclude, "*.xxx"),
                                          Opt(E.timeRange, "time1-time2")};

}  // namespace

const CommandSpec kSync{
    .word = "sync",
    .description = "synchronize objects from the source to the destination",
    .usage = TransferUsages(),
    .summary = "synchronize objects from the source to the destination",
    .syntax = {{"Syntax 1:",
                Words({{"file_url", "vlt://bucket[/key]", Opt(E.dryRun), Opt(E.link)}, kVerify, kParts, kObjectParts,
                       {Opt(kCpd, "xxx"), Opt(E.fr), Opt(E.arcDir, "xxx"), Opt(kO, "xxx")}}),
                {&E.sc, &shared::kConfig, &shared::kCredentials}},
               {"Syntax 2:",
                Words({{"folder_url", "vlt://bucket[/prefix]", Opt(E.dryRun), Opt(E.link), Opt(kDelete),
                        Opt(kDeleteForce)},
                       kVerify, {Opt(kJ, "1")}, kParts, kObjectParts, kFilters,
                       {Opt(E.at), Opt(E.mf), Opt(E.arcDir, "xxx"), Opt(kO, "xxx"), Opt(kCpd, "xxx")}}),
                {&E.sc, &shared::kConfig, &shared::kCredentials}},
               {"Syntax 3:",
                Words({{"vlt://bucket[/prefix]", "folder_url", Opt(E.dryRun), Opt(kTempFileDir, "xxx")}, kVerify,
                       {Opt(kJ, "1")}, kParts, {Opt(kPs, "auto")}, kFilters,
                       {Opt(E.mf), Opt(kO, "xxx"), Opt(kCpd, "xxx"), Opt(shared::kConfig, "xxx")}}),
                {&shared::kCredentials}},
               {"Syntax 4:",
                Words({{"vlt://srcbucket[/src_prefix]", "vlt://dstbucket[/dest_prefix]", Opt(E.dryRun), Opt(E.crr)},
                       kVerify, {Opt(kJ, "1")}, kParts, kObjectParts, kFilters,
                       {Opt(E.mf), Opt(kO, "xxx"), Opt(kCpd, "xxx")}}),
                {&E.sc, &shared::kConfig, &shared::kCredentials}}},
    .options = TransferOptionsOf(&SyncArgs::transfer, {&E.dryRun,
                                    &kTempFileDir,
                                    &E.link,
                                    &E.fr,
                                    &E.crr,
                                    &E.vlength,
                                    &E.vmd5,
                                    &kCpd,
                                    &kJ,
                                    &kP,
                                    &kPs,
                                    &kThreshold,
                                    &E.meta,
                                    &E.acl,
                                    &E.sc,
                                    &E.include,
                                    &E.exclude,
                                    &E.at,
                                    &E.timeRange,
                                    &E.mf,
                                    &E.arcDir,
                                    &E.snapshot,
                                    &kDelete,
                                    On(kDeleteForce, &SyncArgs::deleteForce),
                                    &kO,
                                    &shared::EncodingType(),
                                    &shared::kConfig,
                                    &shared::kCredentials,
                                    &kPayer}),
    .words = WordsIn<&SyncArgs::transfer, &TransferArgs::urls>(2, TransferUrlsSound),
    .run = RunSync,
};

}  // namespace orvex::storagetool::commands::transfers
