/*
 * Works out which remote keys a folder upload with -delete may remove, and refuses the cases where
 * it must not start. The checks and the count read the local file system; the rest works on key
 * sets alone and keeps no state between calls. The local set has to go through collectLocalDirKeys
 * before staleKeys compares it, or the folder objects of folders that still hold files would come
 * out as stale.
 */
#include "storagetool/commands/transfers/delete_plan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

std::unexpected<common::CliErrorType> refuseDelete(std::string_view text) {
  return assist::FailWith(common::ErrKind::InvalidArgs, assist::TerminalLine(texts::Error(text)));
}

namespace {

// Reads errno when called, so it has to run before any other call that may change it, closedir
// included.
common::CliErrorType systemError(const std::string& path) {
  return common::CliErrorType{fmt::format("{}: {}", path, std::strerror(errno))};
}

// The empty check comes first because back() on an empty string is undefined.
bool isFolderKey(const std::string& key) { return !key.empty() && key.back() == '/'; }

// Counts the entries below `folder` into `count`, stopping past the cap.
common::Result<> countInto(const std::string& folder, int64_t& count) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return common::Fail(systemError(folder));
  // Sub-folders are noted here and walked after closedir, so one directory handle is open at a
  // time however deep the tree is.
  std::vector<std::string> folders;
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat own {};
    if (lstat(path.c_str(), &own) != 0) {
      auto error = systemError(path);
      closedir(dir);
      return common::Fail(error);
    }
    // Every entry counts once; only real folders are walked, so a link to
    // a folder is one entry and a loop of links cannot run the count away.
    ++count;
    if (S_ISDIR(own.st_mode)) folders.push_back(path);
    // One past the cap is enough to tell the caller that there are too many; the rest of the tree
    // is not walked.
    if (count > maxSyncNumbers) break;
    errno = 0;
  }
  closedir(dir);
  for (const auto& sub : folders) {
    // Asked again at every level on the way back up; otherwise each remaining sub-folder would
    // still be opened and push the count further past the cap.
    if (count > maxSyncNumbers) break;
    if (auto ok = countInto(sub, count); !ok) return ok;
  }
  return {};
}

}  // namespace

common::Result<> checkDeletePrerequisites(bool switchesTyped, TransferMode mode, bool update, bool recursive,
                                          bool del, const std::string& source) {
  // The order decides which message is given: a cp download without -u hears about the upload
  // mode, not about -u.
  if (!del) return {};
  if (mode != TransferMode::Upload) return refuseDelete(texts::kDeleteOnlyOnUpload);
  if (switchesTyped && !update) return refuseDelete(texts::kDeleteNeedsUpdate);
  if (switchesTyped && !recursive)
    return refuseDelete(texts::kDeleteNeedsRecursive);
  struct stat info {};
  // A single file or a missing path passes here. stat follows links, unlike the lstat of the
  // count, so a link to a folder is checked as a folder.
  if (stat(source.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  DIR* dir = opendir(source.c_str());
  if (!dir) return refuseDelete(texts::DeleteSourceUnreadable(source));
  bool empty = true;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  closedir(dir);
  // With no local key every remote key under the prefix would count as stale.
  if (empty) return refuseDelete(texts::kDeleteSourceEmpty);
  return {};
}

common::Result<int64_t> countLocalFiles(const std::string& folder) {
  int64_t count = 0;
  if (auto ok = countInto(folder, count); !ok) return common::Fail(ok.error());
  return count;
}

void collectLocalDirKeys(std::set<std::string>& localKeys) {
  std::vector<std::string> parents;
  for (const auto& key : localKeys) {
    // A folder key stands for itself only: "e/f/" does not add "e/".
    if (isFolderKey(key)) continue;
    // Cuts after each slash: "p/x/y/z.txt" gives "p/", "p/x/" and "p/x/y/".
    for (size_t at = key.find('/'); at != std::string::npos; at = key.find('/', at + 1)) {
      parents.push_back(key.substr(0, at + 1));
    }
  }
  localKeys.insert(parents.begin(), parents.end());
}

int64_t countFileKeys(const std::set<std::string>& localKeys) {
  return std::count_if(localKeys.begin(), localKeys.end(), [](const std::string& k) { return !isFolderKey(k); });
}

void sortDeleteObjects(std::vector<std::string>& keys) {
  std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    const bool fa = isFolderKey(a), fb = isFolderKey(b);
    // Files go first and deeper folders before shallower ones, so a folder's turn comes after
    // everything listed beneath it.
    if (fa != fb) return !fa;
    if (fa) {
      const auto da = std::count(a.begin(), a.end(), '/'), db = std::count(b.begin(), b.end(), '/');
      if (da != db) return da > db;
    }
    return a < b;
  });
}

std::vector<std::string> staleKeys(const std::set<std::string>& remoteKeys, const std::set<std::string>& localKeys) {
  std::vector<std::string> out;
  // Needs both ranges in the same order, which the two sets give. Local keys without a remote
  // object are passed over.
  std::set_difference(remoteKeys.begin(), remoteKeys.end(), localKeys.begin(), localKeys.end(),
                      std::back_inserter(out));
  sortDeleteObjects(out);
  return out;
}

}  // namespace orvex::storagetool::commands::transfers
