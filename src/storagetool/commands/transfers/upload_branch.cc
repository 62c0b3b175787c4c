// The upload branch of cp and sync: one local source resolved and sent as
// one object or as a folder tree, with -snapshot and -delete.
#include <fmt/format.h>

#include <mutex>
#include <set>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/bucket_checks.h"
#include "storagetool/command/console.h"
#include "storagetool/commands/transfers/delete_phase.h"
#include "storagetool/commands/transfers/transfer_run.h"
#include "storagetool/commands/transfers/upload_source.h"
#include "storagetool/command/engine_inputs.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

namespace {

std::string withSlash(std::string path) {
  if (!path.empty() && !path.ends_with("/")) path += "/";
  return path;
}

}  // namespace

bool TransferRun::openSnapshot() {
  if (args.snapshot.empty()) return true;
  auto opened = transfer::UploadSnapshot::Open(ToolSink(), args.snapshot, plan.dryRun);
  if (!opened) {
    printError(opened.error());
    return false;
  }
  snapshotMap = std::move(*opened);
  return true;
}

void TransferRun::closeSnapshot() {
  if (snapshotMap) snapshotMap->close();
  snapshotMap.reset();
}

common::Result<> TransferRun::uploadSource(const std::string& source, const std::string& destination,
                                         bool folderAllowed, const FolderUpload& folder) {
  auto resolved = resolveUploadSource(assist::NormalizeFilePath(source), args.link, args.flat);
  if (!resolved) {
    printError(resolved.error());
    return assist::FailNamed(common::ErrKind::FileNotFound);
  }
  const UploadSource& from = *resolved;
  const auto params = checkParams(args.acl, args.sc, args.meta);
  if (!params) return assist::FailNamed(common::ErrKind::InvalidArgs);
  auto target = splitCloudUrl(destination);
  if (!target) {
    printError(target.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  const bool isFolder = S_ISDIR(from.info.st_mode);
  if (isFolder && !folderAllowed) {
    printLine("Error: Must pass -r to upload folder!");
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (plan.engine.verifyMd5 || plan.engine.verifySha256) checkBucketVersion(target->bucket);
  ctx.printStart();
  const std::string archive = plan.arcDir.empty() ? "" : assist::NormalizeFilePath(common::TrimSpace(plan.arcDir));
  if (!archive.empty() && !args.batch.force &&
      !confirm(fmt::format("Do you want archive source path [{}] to archive path [{}] ? Please input (y/n) to confirm:",
                           from.path, archive))) {
    return assist::FailNamed(common::ErrKind::Interrupted);
  }
  ensureParentFolder(target->bucket, target->key, params->acl);
  transfer::ObjectAttributes attributes{params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                                        params->storageClass};
  if (isFolder) {
    FolderTarget tree{target->bucket, target->key, from.path, archive, args.flat};
    if (from.linkedFolder) {
      // The walk starts at the real folder; the keys keep the link's name.
      tree.keyPrefix = withSlash(tree.keyPrefix) + from.relativeFolder;
      if (!archive.empty()) tree.archiveDir = withSlash(archive) + from.relativeFolder;
      tree.flatWalk = true;
    }
    return folder(tree, attributes);
  }
  std::string key = target->key;
  if (key.empty() || key.ends_with("/")) key += lastSegment(from.path);
  const transfer::LocalFile file{from.path, int64_t(from.info.st_size), int64_t(from.info.st_mtime)};
  const std::string archivePath = archive.empty() ? "" : archive + "/" + lastSegment(from.path);
  if (!openSnapshot()) return assist::FailNamed(common::ErrKind::InvalidArgs);
  auto result = single(
      {target->bucket},
      [&](Reporting how) {
        const transfer::Engine engine = makeEngine();
        return objects().upload(engine, target->bucket, key, file, attributes, how, archivePath);
      },
      true, false, "file size");
  closeSnapshot();
  return result;
}

TransferRun::FolderUpload TransferRun::folderUploadFor(const std::string& commandName, bool deleteForce) {
  return [this, commandName, deleteForce](const FolderTarget& target, const transfer::ObjectAttributes& attributes) {
    if (args.del) return uploadFolderWithDelete(target, attributes, commandName, deleteForce);
    return uploadFolderTree(target, attributes);
  };
}

DeleteContext TransferRun::deleteContext(const std::string& commandName, bool deleteForce) {
  DeleteContext phase;
  phase.client = ctx.client;
  phase.counters = &ctx.counters;
  phase.commandName = commandName;
  phase.dryRun = plan.dryRun;
  phase.force = deleteForce;
  phase.posix = args.batch.posix;
  phase.encodingType = args.batch.encodingType;
  phase.outDir = reports.outDir;
  phase.payer = ctx.payer;
  phase.jobs = plan.jobs;
  phase.taskId = reports.taskId;
  phase.readyOutputDirectory = [this](std::string_view folder) { return reports.readyOutputDirectory(folder); };
  return phase;
}

common::Result<> TransferRun::uploadFolderWithDelete(const FolderTarget& target,
                                                   const transfer::ObjectAttributes& attributes,
                                                   const std::string& commandName, bool deleteForce) {
  if (auto status = checkBucketFSStatus(ctx, target.bucket)) args.batch.posix = *status == "enabled";
  auto remote = preFlightCountCheck(deleteContext(commandName, deleteForce), target.folder, target.bucket,
                                    target.keyPrefix);
  if (!remote) return common::Fail(remote.error());
  std::mutex mu;
  std::set<std::string> local;
  onLocalKey = [&](const std::string& k) {
    std::lock_guard lock(mu);
    local.insert(k);
  };
  auto uploaded = uploadFolderTree(target, attributes);
  onLocalKey = nullptr;
  // An incomplete upload never leads to deletes.
  if (!uploaded) return uploaded;
  return executeDeleteAfterUpload(deleteContext(commandName, deleteForce), target.bucket, target.keyPrefix,
                                  std::move(local), std::move(*remote));
}

}  // namespace orvex::storagetool::commands::transfers
