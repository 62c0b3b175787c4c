/*
 * Builds the sync command on top of CpFolders and runs it. initSync hands out an object whose
 * constructor installs three callbacks: define registers the flags and forces the sync settings,
 * action enters run, and help prints the help text. run prepares the URLs, makes its checks and
 * then branches by mode, returning the first error it meets.
 */
#include "storagetool/commands/transfers/sync_command.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/delete_phase.h"
#include "storagetool/commands/transfers/delete_plan.h"
#include "storagetool/commands/transfers/transfer_args.h"
#include "storagetool/commands/transfers/transfer_help.h"

namespace orvex::storagetool::command::transfers {
namespace {

class SyncCommand : public CpFolders {
 public:
  // The callbacks capture this, so the object must stay where it was built; a copy would carry
  // callbacks that still point at the first object.
  SyncCommand()
      : CpFolders("sync", transferUsages(), "synchronize objects from the source to the destination", false) {
    define = [this](FlagSet& flags) {
      // -f is stored in deleteForce because force is set to true for each run and could no longer
      // tell whether -f was typed.
      defineTransferFlags(flags, [this](FlagSet& own) { own.Bool(&deleteForce, "f", false, ""); });
      // Every run walks the whole source, asks nothing per object, never
      // puts the source folder's name in front and skips what is unchanged.
      recursive = force = flat = update = true;
    };
    action = [this] { return run(); };
    help = [this] { printSyncHelp(features::GetFeatureConstrains(getKey())); };
  }

 private:
  common::Result<> run();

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
                            // Without -delete the plain upload runs and deleteForce is not read,
                            // so -f alone changes nothing.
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
      // Copies alone have this extra check, and it comes before doCopy so that a refusal leaves
      // the destination untouched.
      if (auto ok = checkCopyArgsWithNoCrr(); !ok) return ok;
      return doCopy(urls->source, urls->destination);
    }
  }
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

}  // namespace

std::shared_ptr<Command> initSync() { return std::make_shared<SyncCommand>(); }

}  // namespace orvex::storagetool::command::transfers
