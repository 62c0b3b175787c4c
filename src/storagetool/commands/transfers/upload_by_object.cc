// The per-object folder and list uploads of cp and sync (-u, -dryRun,
// -snapshot): every entry through uploadFile, which decides the skip and
// writes nothing in a dry run, with the plain uploads' keys, folder
// objects, links and archiving.
#include "storagetool/commands/transfers/upload_by_object.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/object_workers.h"
#include "storagetool/framework/engine_inputs.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/folder_filters.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// Every link of the path resolved, so a folder reached twice compares equal.
std::string realPathOf(const std::string& path) {
  std::error_code ec;
  auto real = std::filesystem::canonical(path, ec);
  return ec ? assist::NormalizeFilePath(path) : real.string();
}

}  // namespace

common::Result<> uploadTreeByObject(TransferRun& run, const transfer::Engine& engine, const FolderTarget& target,
                                    const transfer::ObjectAttributes& attributes) {
  const std::string& bucket = target.bucket;
  const std::string& keyPrefix = target.keyPrefix;
  const std::string& folder = target.folder;
  const transfer::FolderFilters filters = folderFilters(run);
  Workers workers(run, run.plan.jobs);
  std::error_code ec;
  // With -link the walk enters linked folders, never one already on its path.
  const auto options = run.args.link ? std::filesystem::directory_options::follow_directory_symlink
                                     : std::filesystem::directory_options::none;
  std::vector<std::string> onPath{realPathOf(folder)};
  const auto putFolder = [&](const std::string& path, const std::string& key, const std::string& archive) {
    if (run.args.disableDirObject) return;
    workers.run(fmt::format("{} --> vlt://{}/{}", path, bucket, key), [&, key, path, archive] {
      const ObjectResult result = objectTransfers(run).uploadFolder(
          engine, bucket, key, path, attributes, Reporting::RecordOnly, archive.empty() ? "" : archive + "/");
      countResult(run.ctx.counters, result, 0, 1);
    });
  };
  // The folder's own object, as the plain folder upload puts it: with
  // -flat the prefix's folder object, none at the bucket's root.
  const std::string rootKey = transfer::uploadKeyFor(keyPrefix, folder, folder, target.flatWalk);
  if (struct stat own {}; !rootKey.empty() && rootKey != "/" && ::stat(folder.c_str(), &own) == 0) {
    if (run.onLocalKey) run.onLocalKey(rootKey);
    if (filters.takesLocal(folder, filters.accessTime ? own.st_atim.tv_sec : own.st_mtim.tv_sec, true)) {
      putFolder(folder, rootKey,
                target.archiveDir.empty() ? ""
                                          : transfer::uploadKeyFor(target.archiveDir, folder, folder, target.flatWalk));
    }
  }
  for (auto it = std::filesystem::recursive_directory_iterator(folder, options, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string path = it->path().string();
    const std::string key = transfer::uploadKeyFor(keyPrefix, folder, path, target.flatWalk);
    const std::string archive =
        target.archiveDir.empty() ? "" : transfer::uploadKeyFor(target.archiveDir, folder, path, target.flatWalk);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      // An entry that cannot be read (a dangling link) still exists here:
      // it fails as an upload and keeps its remote object.
      const int err = errno;
      if (run.onLocalKey) run.onLocalKey(key);
      recordFailure(run, fmt::format("{} --> vlt://{}/{}", path, bucket, key),
                    transfer::TransferError::Of(assist::SystemError("stat", path, err)));
      continue;
    }
    if (run.args.link && S_ISDIR(st.st_mode)) {
      onPath.resize(size_t(it.depth()) + 1);
      const std::string real = realPathOf(path);
      if (std::find(onPath.begin(), onPath.end(), real) != onPath.end()) {
        it.disable_recursion_pending();
        recordFailure(run, fmt::format("{} --> vlt://{}/{}/", path, bucket, key),
                      transfer::TransferError::Plain(
                          fmt::format("the symbolic-link folder [{}] --> [{}] result in a circle with folder [{}]",
                                      path, real, onPath.front())));
        continue;
      }
      onPath.push_back(real);
    }
    // What the filters leave out still exists here: the delete phase keeps it.
    if (run.onLocalKey) run.onLocalKey(S_ISDIR(st.st_mode) ? key + "/" : key);
    // The name and time filters choose the entries here as in the plain run.
    if (!filters.takesLocal(path, filters.accessTime ? st.st_atim.tv_sec : st.st_mtim.tv_sec, S_ISDIR(st.st_mode))) {
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      putFolder(path, key + "/", archive);
      continue;
    }
    // Anything else (a FIFO, a device) is refused by uploadFile and counted failed.
    const transfer::LocalFile file{path, int64_t(st.st_size), int64_t(st.st_mtime)};
    workers.run(fmt::format("{} --> vlt://{}/{}", path, bucket, key), [&, key, file, archive] {
      countResult(run.ctx.counters,
                  objectTransfers(run).upload(engine, bucket, key, file, attributes, Reporting::RecordOnly, archive), 0,
                  0);
    });
  }
  workers.wait();
  if (!target.archiveDir.empty() && !run.plan.dryRun) transfer::cleanUpArchivedFolders(ToolSink(run.ctx.console), {folder});
  if (ec) {
    return common::Fail(ErrorFailure(common::ErrKind::Uncompleted,
                                     common::CliErrorType{texts::WalkFolderFailed(folder, ec.message())}));
  }
  return {};
}

common::Result<> uploadListByObject(TransferRun& run, const transfer::Engine& engine, const std::string& bucket,
                                    const std::string& keyPrefix, const std::vector<std::string>& paths,
                                    const transfer::ObjectAttributes& attributes) {
  const std::string archiveDir =
      run.plan.arcDir.empty() ? "" : assist::NormalizeFilePath(common::TrimSpace(run.plan.arcDir));
  // A file named in the list is taken as named: the filters choose inside folders.
  Workers workers(run, run.plan.jobs);
  bool walked = true;
  const auto failed = [&](const std::string& path, const std::string& message) {
    recordFailure(run, fmt::format("{} --> vlt://{}/{}", path, bucket, keyPrefix),
                  transfer::TransferError::Plain(message));
  };
  for (const std::string& path : paths) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      failed(path, fmt::format("stat {}: no such file or directory", path));
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (!run.args.batch.recursive) {
        failed(path, fmt::format("Must pass -r to upload folder [{}]!", path));
      } else if (path == archiveDir) {
        failed(path, fmt::format("The folder [{}] to be uploaded and the archive dir are same!", path));
      } else if (auto tree = uploadTreeByObject(run, engine, {bucket, keyPrefix, path, archiveDir, run.args.flat},
                                                attributes);
                 !tree) {
        // Said now: the list goes on after it.
        (void)ReportNow(run.ctx.console, tree.error());
        walked = false;
      }
      continue;
    }
    const std::string name = lastSegment(path);
    const transfer::LocalFile file{path, int64_t(st.st_size), int64_t(st.st_mtime)};
    workers.run(fmt::format("{} --> vlt://{}/{}", path, bucket, keyPrefix + name), [&, file, name] {
      const ObjectResult result =
          objectTransfers(run).upload(engine, bucket, keyPrefix + name, file, attributes, Reporting::RecordOnly,
                                      archiveDir.empty() ? "" : archiveDir + "/" + name);
      countResult(run.ctx.counters, result, 0, 0);
    });
  }
  workers.wait();
  if (!walked) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

}  // namespace orvex::storagetool::commands::transfers
