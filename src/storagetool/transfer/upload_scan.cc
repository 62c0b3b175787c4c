// The parallel scan of a folder upload: each folder is read by a task of
// its own, and its sub-folders become further tasks handed over from inside
// it. That hand-over must never wait (a full pool waiting on its own tasks
// would deadlock), so the scan runs on a NoChanPool.
#include <cerrno>
#include <functional>
#include <thread>

#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/concurrent/nochan_pool.h"
#include "storagetool/transfer/dir_names.h"
#include "storagetool/transfer/upload_walk.h"

namespace orvex::storagetool::transfer {

namespace {

std::string below(const std::string& base, const std::string& name) { return base.empty() ? "" : base + name; }

}  // namespace

void UploadWalk::scanFailed(const std::string& path, const std::string& key, const TransferError& e) {
  recordPrepareFailed(path, key, e);
  keepScanError(e);
}

void UploadWalk::scan(const std::string& dir, const std::string& keyBase, const std::string& archiveBase) {
  concurrent::NoChanPool scanPool(int(std::max(1u, std::thread::hardware_concurrency())));
  scanTask(scanPool, dir, keyBase, [this, &scanPool, dir, keyBase, archiveBase] {
    if (aborted()) return;
    struct stat st{};
    if (::lstat(dir.c_str(), &st) != 0)
      return scanFailed(dir, keyBase, TransferError::Of(assist::SystemError("stat", dir, errno)));
    scanFolder(scanPool, dir, keyBase, archiveBase);
  });
  scanPool.ShutDown();
}

// A folder's scan that throws (out of memory, say) fails that folder as
// one that cannot be read.
void UploadWalk::scanTask(concurrent::Pool& scanPool, const std::string& dir, const std::string& key,
                          std::function<void()> body) {
  concurrent::ExecuteCatching(scanPool, std::move(body), [this, dir, key](const std::string& failure) {
    scanFailed(dir, key, TransferError::Plain(failure));
  });
}

void UploadWalk::scanFolder(concurrent::Pool& scanPool, const std::string& dir, const std::string& keyBase,
                            const std::string& archiveBase) {
  if (aborted()) return;
  auto names = readDirNames(engine_.sink(), dir);
  if (!names) return scanFailed(dir, keyBase, names.error());
  if (struct stat own{}; ::stat(dir.c_str(), &own) != 0 || takes(dir, own, true)) folder(dir, keyBase, archiveBase);
  for (const std::string& name : *names) {
    if (aborted()) return;
    const std::string path = dir + "/" + name;
    const std::string key = keyBase + name;
    const std::string archive = below(archiveBase, name);
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) {
      scanFailed(path, key, TransferError::Of(assist::SystemError("stat", path, errno)));
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      entry(path, key, archive, st, false);
      continue;
    }
    scanTask(scanPool, path, key + "/", [this, &scanPool, path, key, archive] {
      scanFolder(scanPool, path, key + "/", below(archive, "/"));
    });
  }
}

}  // namespace orvex::storagetool::transfer
