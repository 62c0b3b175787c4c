#include "storagetool/transfer/folder_upload.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/source_check.h"

namespace orvex::storagetool::transfer {

namespace {

std::string lastElement(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

Result<std::vector<std::string>> sortedNames(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return Fail(TransferError::Of(assist::SystemError("open", folder, errno)));
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// One walk: the shared pool, counters and the real folders on the path from
// the top root down to where the walk stands.
struct Walk {
  const Engine& engine;
  const std::string& bucket;
  const FolderUploadOptions& options;
  concurrent::RoutinePool& pool;
  std::atomic<int64_t>& failed;
  std::vector<std::string> onPath;  // real paths of the folders being walked
  std::optional<TransferError> stop;  // a link cycle that ends the whole run

  // The filters and, without -f, the question; `st` describes the entry
  // (a link's target).
  bool takes(const std::string& path, const struct stat& st, bool isFolder) const {
    int64_t seconds = options.filters.accessTime ? st.st_atim.tv_sec : st.st_mtim.tv_sec;
    if (!options.filters.takesLocal(path, seconds, isFolder)) return false;
    return options.filters.confirmed(
        fmt::format("Do you want upload {} [{}] to bucket [{}] ? Please input (y/n) to confirm:",
                    isFolder ? "folder" : "file", path, bucket));
  }

  void record(const std::string& path, const std::string& key, const Result<>& outcome) {
    if (!outcome) {
      failed += 1;
      command::doLog(command::Level::ERROR, fmt::format("Error happened when dealing with file path [{}], error message "
                                                        "[{}]",
                                                        path, outcome.error().message));
    }
    if (options.report) options.report(path, key, outcome);
  }

  void submit(std::function<Result<>()> job, const std::string& path, const std::string& key) {
    auto submitted = pool.Submit([this, job = std::move(job), path, key]() -> std::any {
      record(path, key, job());
      return {};
    });
    if (!submitted) record(path, key, Fail(TransferError::Of(submitted.error())));
  }

  void file(const std::string& path, const std::string& key, const std::string& archive) {
    submit(
        [this, path, key, archive]() -> Result<> {
          // A link is judged by its target: its size and its changes.
          auto local = statLocalFile(path);
          if (!local) return Fail(local.error());
          auto up = takesMultipart(engine, local->size)
                        ? uploadBigFile(engine, bucket, key, *local, options.attributes, nullptr, nullptr)
                        : uploadSmallFile(engine, bucket, key, *local, options.attributes, nullptr, nullptr);
          if (!up) return Fail(up.error());
          if (!archive.empty()) return archiveFileCommit(engine, bucket, key, archive, *local, true);
          return {};
        },
        path, key);
  }

  void folder(const std::string& path, const std::string& key, const std::string& archive) {
    if (key.empty() || key == "/") return;  // the root of a flat upload into the bucket root
    submit(
        [this, path, key, archive]() -> Result<> {
          auto up = uploadFolder(engine, bucket, key, options.attributes);
          if (!up) return Fail(up.error());
          if (!archive.empty()) archiveFolderCommit(engine, archive, path);
          return {};
        },
        path, key);
  }

  // Walks `dir` whose objects are named `keyBase` + the path below it.
  void walk(const std::string& dir, const std::string& keyBase, const std::string& archiveBase) {
    std::string real = assist::NormalizeFilePath(dir);
    if (auto resolved = assist::GetRealPath(dir); resolved) real = resolved->path;
    onPath.push_back(real);
    // A refused folder loses its folder object only: the walk still enters it.
    if (struct stat own{}; ::stat(dir.c_str(), &own) != 0 || takes(dir, own, true)) folder(dir, keyBase, archiveBase);
    auto names = sortedNames(dir);
    if (!names) {
      record(dir, keyBase, Fail(names.error()));
      onPath.pop_back();
      return;
    }
    for (const std::string& name : *names) {
      if (stop) break;
      std::string path = dir + "/" + name;
      std::string key = keyBase + name;
      std::string archive = archiveBase.empty() ? "" : archiveBase + name;
      struct stat st{};
      if (::lstat(path.c_str(), &st) != 0) {
        record(path, key, Fail(TransferError::Of(assist::SystemError("stat", path, errno))));
        continue;
      }
      if (S_ISLNK(st.st_mode)) {
        struct stat target{};
        bool reached = ::stat(path.c_str(), &target) == 0;
        bool toFolder = reached && S_ISDIR(target.st_mode);
        if (!toFolder) {
          // A dangling link goes on to fail as an upload.
          if (!reached || takes(path, target, false)) file(path, key, archive);
          continue;
        }
        if (!options.link) {
          if (takes(path, target, true)) folder(path, key + "/", archive.empty() ? "" : archive + "/");
          continue;
        }
        auto resolved = assist::GetRealPath(path);
        if (!resolved) {
          record(path, key, Fail(TransferError::Of(resolved.error())));
          continue;
        }
        if (std::find(onPath.begin(), onPath.end(), resolved->path) != onPath.end()) {
          auto cycle = TransferError::Plain(fmt::format(
              "the symbolic-link folder [{}] --> [{}] result in a circle with folder [{}]", path, resolved->path,
              onPath.front()));
          record(path, key, Fail(cycle));
          if (command::ConfigIsTrue("panicForSymbolicLinkCircle")) stop = cycle;
          continue;
        }
        walk(resolved->path, key + "/", archive.empty() ? "" : archive + "/");
        continue;
      }
      if (S_ISDIR(st.st_mode)) walk(path, key + "/", archive.empty() ? "" : archive + "/");
      else if (takes(path, st, false)) file(path, key, archive);
    }
    onPath.pop_back();
  }
};

}  // namespace

std::string uploadKeyFor(const std::string& keyPrefix, const std::string& root, const std::string& path, bool flat) {
  std::string key = keyPrefix.empty() || keyPrefix.ends_with("/") ? keyPrefix : keyPrefix + "/";
  if (!flat) key += lastElement(root) + "/";
  std::string base = root.ends_with("/") ? root : root + "/";
  if (path.size() > base.size() && path.starts_with(base)) key += path.substr(base.size());
  return key;
}

Result<UploadOutcome> uploadFolder(const Engine& engine, const std::string& bucket, std::string key,
                                   const ObjectAttributes& attributes) {
  if (!key.ends_with("/")) key += "/";
  vltclient::PutObjectInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.ACL = attributes.acl;
  in.StorageClass = attributes.storageClass;
  auto put = engine.client().PutObject(&in, engine.requestOptions());
  if (!put) return Fail(TransferError::Of(put.error()));
  return UploadOutcome{put->RequestId, put->StatusCode, ""};
}

namespace {

std::string trimmedRoot(std::string root) {
  while (root.size() > 1 && root.ends_with("/")) root.pop_back();
  return root;
}

void walkRoot(Walk& walk, const std::string& keyPrefix, const std::string& root, const FolderUploadOptions& options) {
  std::string archiveBase = options.archiveDir.empty() ? "" : uploadKeyFor(options.archiveDir, root, root, options.flat);
  walk.walk(root, uploadKeyFor(keyPrefix, root, root, options.flat), archiveBase);
}

}  // namespace

Result<> uploadDir(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                   const std::string& folder, const FolderUploadOptions& options) {
  concurrent::RoutinePool pool(std::max(options.jobs, 1), 1000000);
  std::atomic<int64_t> failed{0};
  Walk walk{engine, bucket, options, pool, failed, {}};
  std::string root = trimmedRoot(folder);
  walkRoot(walk, keyPrefix, root, options);
  pool.ShutDown();
  if (walk.stop) return Fail(*walk.stop);
  if (!options.archiveDir.empty()) cleanUpArchivedFolders({root});
  if (failed.load() > 0) return Fail(TransferError::Plain("UncompeletedError"));
  return {};
}

Result<> uploadMultiFilesOrFolders(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                                   const std::vector<std::string>& list, const FolderUploadOptions& options) {
  concurrent::RoutinePool pool(std::max(options.jobs, 1), 1000000);
  std::atomic<int64_t> failed{0};
  Walk walk{engine, bucket, options, pool, failed, {}};
  std::vector<std::string> archived;
  for (const std::string& entry : list) {
    if (walk.stop) break;
    std::string path = assist::NormalizeFilePath(common::TrimSpace(entry));
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
      walk.record(path, keyPrefix, Fail(TransferError::Of(assist::SystemError("stat", path, errno))));
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (!options.recursive) {
        walk.record(path, keyPrefix, Fail(TransferError::Plain(fmt::format("Must pass -r to upload folder [{}]!", path))));
        continue;
      }
      if (!options.archiveDir.empty() && path == assist::NormalizeFilePath(options.archiveDir)) {
        walk.record(path, keyPrefix,
                    Fail(TransferError::Plain(
                        fmt::format("The folder [{}] to be uploaded and the archive dir are same!", path))));
        continue;
      }
      std::string root = trimmedRoot(path);
      walkRoot(walk, keyPrefix, root, options);
      if (!options.archiveDir.empty()) archived.push_back(root);
      continue;
    }
    std::string name = lastElement(path);
    walk.file(path, keyPrefix + name, options.archiveDir.empty() ? "" : options.archiveDir + "/" + name);
  }
  pool.ShutDown();
  if (walk.stop) return Fail(*walk.stop);
  if (!archived.empty()) cleanUpArchivedFolders(archived);
  if (failed.load() > 0) return Fail(TransferError::Plain("UncompeletedError"));
  return {};
}

}  // namespace orvex::storagetool::transfer
