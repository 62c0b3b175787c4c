#include "storagetool/command/transfers/sync_command.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/transfers/cp_folders.h"
#include "storagetool/command/transfers/delete_phase.h"
#include "storagetool/command/transfers/delete_plan.h"
#include "storagetool/command/transfers/transfer_args.h"
#include "storagetool/command/transfers/transfer_help.h"

namespace orvex::storagetool::command::transfers {
namespace {

common::Result<> invalid() { return assist::FailNamed(assist::kInvalidArgsError); }

class SyncCommand : public CpFolders {
 public:
  SyncCommand()
      : CpFolders("sync", {"file_url cloud_url [options...]", "cloud_url file_url [options...]",
                           "cloud_url cloud_url [options...]"},
                  "synchronize objects from the source to the destination", false) {
    define = [this](FlagSet& flags) {
      init();
      defineBasic(flags);
      flags.Bool(&del, "delete", false, "");
      flags.Bool(&deleteForce, "f", false, "");
      flags.String(&snapshot, "snapshot", "", "");
      // Every run walks the whole source, asks nothing per object, never
      // puts the source folder's name in front and skips what is unchanged.
      recursive = force = flat = update = true;
    };
    action = [this] { return run(); };
    help = [this] { printSyncHelp(features::GetFeatureConstrains(getKey())); };
  }

 private:
  common::Result<> run();
  common::Result<> doUpload(const std::string& source, const std::string& destination);
  common::Result<> uploadFolderWithDelete(const std::string& bucket, const std::string& key, const std::string& path,
                                          const transfer::ObjectAttributes& attributes);

  bool del = false, deleteForce = false;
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
    case TransferMode::Upload: return doUpload(urls->source, urls->destination);
    case TransferMode::Download: {
      auto from = splitCloudUrl(urls->source);
      if (!from) {
        printError(from.error());
        return invalid();
      }
      printStart();
      return downloadFolderTree(from->bucket, from->key, assist::NormalizeFilePath(urls->destination));
    }
    case TransferMode::Copy: {
      auto from = splitCloudUrl(urls->source);
      auto to = from ? splitCloudUrl(urls->destination) : from;
      if (!to) {
        printError(to.error());
        return invalid();
      }
      const auto params = checkParams(acl, sc, metadata);
      if (!params) return invalid();
      printStart();
      ensureParentFolder(to->bucket, to->key, params->acl);
      return copyFolderTree(from->bucket, from->key, to->bucket, to->key,
                            {params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                             params->storageClass});
    }
  }
  return invalid();
}

common::Result<> SyncCommand::doUpload(const std::string& source, const std::string& destination) {
  return uploadSource(source, destination, true,
                      [this](const std::string& bucket, const std::string& key, const std::string& path,
                             const transfer::ObjectAttributes& attributes) {
                        if (del) return uploadFolderWithDelete(bucket, key, path, attributes);
                        return uploadFolderTree(bucket, key, path, attributes);
                      });
}

common::Result<> SyncCommand::uploadFolderWithDelete(const std::string& bucket, const std::string& key,
                                                     const std::string& path,
                                                     const transfer::ObjectAttributes& attributes) {
  if (auto status = checkBucketFSStatus(bucket)) isPosix = *status == "enabled";
  DeleteContext ctx;
  ctx.client = command::vltClient().get();
  ctx.commandName = "sync";
  ctx.dryRun = dryRun;
  ctx.force = deleteForce;
  ctx.posix = isPosix;
  ctx.encodingType = encodingType;
  ctx.outDir = outDir;
  ctx.payer = payer;
  ctx.jobs = jobs;
  ctx.readyOutputDirectory = [this](std::string_view folder) { return readyOutputDirectory(folder); };
  auto remote = preFlightCountCheck(ctx, path, bucket, key);
  if (!remote) return common::Fail(remote.error());
  std::mutex mu;
  std::set<std::string> local;
  onLocalKey = [&](const std::string& k) {
    std::lock_guard lock(mu);
    local.insert(k);
  };
  auto uploaded = uploadFolderTree(bucket, key, path, attributes);
  onLocalKey = nullptr;
  // An incomplete upload never leads to deletes.
  if (!uploaded) return uploaded;
  ctx.taskId = taskId;
  return executeDeleteAfterUpload(ctx, bucket, key, std::move(local), std::move(*remote));
}

}  // namespace

std::shared_ptr<Command> initSync() { return std::make_shared<SyncCommand>(); }

}  // namespace orvex::storagetool::command::transfers
