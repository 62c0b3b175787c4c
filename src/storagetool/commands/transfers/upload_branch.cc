// The upload branch of cp and sync: one local source resolved and sent as
// one object or as a folder tree, with -snapshot and -delete.
#include "storagetool/commands/transfers/upload_branch.h"

#include <fmt/format.h>

#include <mutex>
#include <set>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/commands/transfers/delete_phase.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/transfer_run.h"
#include "storagetool/commands/transfers/upload_source.h"
#include "storagetool/framework/engine_inputs.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

std::string withSlash(std::string path) {
  if (!path.empty() && !path.ends_with("/")) path += "/";
  return path;
}

}  // namespace

// The folder upload of -delete: the bucket's file-system status, the
// pre-flight count, the upload collecting the local keys, then the delete
// phase of `commandName`, only after an upload without failures.
static common::Result<> uploadFolderWithDelete(TransferRun& run, const FolderTarget& target,
                                               const transfer::ObjectAttributes& attributes,
                                               const std::string& commandName, bool deleteForce);

common::Result<> openSnapshot(TransferRun& run) {
  if (run.args.snapshot.empty()) return {};
  auto opened = transfer::UploadSnapshot::Open(ToolSink(run.ctx.console), run.args.snapshot, run.plan.dryRun);
  if (!opened) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, opened.error()));
  run.snapshotMap = std::move(*opened);
  return {};
}

void closeSnapshot(TransferRun& run) {
  if (run.snapshotMap) run.snapshotMap->close();
  run.snapshotMap.reset();
}

common::Result<> uploadSource(TransferRun& run, const std::string& source, const std::string& destination,
                              bool folderAllowed, const FolderUpload& folder) {
  auto resolved = resolveUploadSource(assist::NormalizeFilePath(source), run.args.link, run.args.flat);
  if (!resolved) return common::Fail(ErrorFailure(common::ErrKind::FileNotFound, resolved.error()));
  const UploadSource& from = *resolved;
  const auto params = ObjectParamsOf(run.args.acl, run.args.sc, run.args.meta);
  if (!params) return common::Fail(params.error());
  auto target = splitCloudUrl(destination);
  if (!target) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, target.error()));
  const bool isFolder = S_ISDIR(from.info.st_mode);
  if (isFolder && !folderAllowed) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kMustPassRToUploadFolder));
  }
  if (run.plan.engine.verifyMd5 || run.plan.engine.verifySha256) checkBucketVersion(run, target->bucket);
  run.ctx.printStart();
  const std::string archive =
      run.plan.arcDir.empty() ? "" : assist::NormalizeFilePath(common::TrimSpace(run.plan.arcDir));
  if (!archive.empty() && !run.args.batch.force &&
      !run.ctx.console.confirm(fmt::format("Do you want archive source path [{}] to archive path [{}] ? Please input (y/n) to confirm:",
                           from.path, archive))) {
    return assist::FailNamed(common::ErrKind::Interrupted);
  }
  ensureParentFolder(run, target->bucket, target->key, params->acl);
  transfer::ObjectAttributes attributes{params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                                        params->storageClass};
  if (isFolder) {
    FolderTarget tree{target->bucket, target->key, from.path, archive, run.args.flat};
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
  if (auto opened = openSnapshot(run); !opened) return opened;
  auto result = runSingleObject(
      run, {target->bucket},
      [&](Reporting how) {
        const transfer::Engine engine = makeEngine(run);
        return objectTransfers(run).upload(engine, target->bucket, key, file, attributes, how, archivePath);
      },
      true, false, "file size");
  closeSnapshot(run);
  return result;
}

FolderUpload folderUploadFor(TransferRun& run, const std::string& commandName, bool deleteForce) {
  return [&run, commandName, deleteForce](const FolderTarget& target, const transfer::ObjectAttributes& attributes) {
    if (run.args.del) return uploadFolderWithDelete(run, target, attributes, commandName, deleteForce);
    return uploadFolderTree(run, target, attributes);
  };
}

// The phase's view of this run; `posix`: the bucket has the file interface.
static DeleteContext deleteContext(TransferRun& run, const std::string& commandName, bool deleteForce, bool posix) {
  DeleteContext phase;
  phase.client = run.ctx.client;
  phase.counters = &run.ctx.counters;
  phase.commandName = commandName;
  phase.dryRun = run.plan.dryRun;
  phase.force = deleteForce;
  phase.posix = posix;
  phase.settings = run.ctx.settings;
  phase.console = &run.ctx.console;
  phase.clock = &run.ctx.clock;
  phase.encodingType = run.args.batch.encodingType;
  phase.outDir = run.reports.outDir;
  phase.payer = run.ctx.payer;
  phase.jobs = run.plan.jobs;
  phase.taskId = run.reports.taskId;
  phase.readyOutputDirectory = [&run](std::string_view folder) { return run.reports.readyOutputDirectory(folder); };
  return phase;
}

static common::Result<> uploadFolderWithDelete(TransferRun& run, const FolderTarget& target,
                                               const transfer::ObjectAttributes& attributes,
                                               const std::string& commandName, bool deleteForce) {
  // The bucket's own kind when it tells it, else as -fs says.
  const auto status = checkBucketFSStatus(run.ctx, target.bucket);
  const bool posix = status ? *status == "enabled" : run.args.batch.posix;
  auto remote = preFlightCountCheck(deleteContext(run, commandName, deleteForce, posix), target.folder, target.bucket,
                                    target.keyPrefix);
  if (!remote) return common::Fail(remote.error());
  std::mutex mu;
  std::set<std::string> local;
  run.onLocalKey = [&](const std::string& k) {
    std::lock_guard lock(mu);
    local.insert(k);
  };
  auto uploaded = uploadFolderTree(run, target, attributes);
  run.onLocalKey = nullptr;
  // An incomplete upload never leads to deletes.
  if (!uploaded) return uploaded;
  return executeDeleteAfterUpload(deleteContext(run, commandName, deleteForce, posix), target.bucket, target.keyPrefix,
                                  std::move(local), std::move(*remote));
}

}  // namespace orvex::storagetool::commands::transfers
