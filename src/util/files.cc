/*
 * File operations here report failures as Result values whose text is translated from the system
 * error. Writes go through one path: ResolveForWriting follows links to the real target, TempFile
 * creates a temporary in the same folder, WriteAllOrFail fills it, and Commit renames it over the
 * target, so the old content stays until the new is complete. WriteTemporaryBeside stops before
 * that rename and leaves a staged file, the kind of pair ExchangeAll can swap into place with
 * rollback. The rest checks input files, asks the user for confirmation and stores downloads; the
 * shared common::YesFlag answers one question and is then cleared.
 */
#include "util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <array>
#include <expected>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/text.h"
#include "util/paths.h"

namespace orvex::util {
namespace fs = std::filesystem;
using common::CliErrorType;
using common::Fail;
using common::GetMessage;
using common::Result;

namespace {

bool IsDenied(const std::error_code& ec) {
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}
bool IsMissing(const std::error_code& ec) { return ec == std::errc::no_such_file_or_directory; }
bool IsNoSpace(const std::error_code& ec) {
  if (ec == std::errc::no_space_on_device) return true;
  // The text is compared as well, for errors whose code does not map to the standard condition but
  // whose message says the same.
  return common::ToLower(ec.message()).find("no space left on device") != std::string::npos;
}

// One row of the translation table; an empty key skips that case.
std::string Translate(const std::error_code& ec, std::string_view missingKey, bool noSpace) {
  // The first match wins. A code that no case covers keeps the system's wording, so EISDIR stays
  // "Is a directory".
  if (IsDenied(ec)) return GetMessage("FILE_PERMISSION_ERROR");
  if (!missingKey.empty() && IsMissing(ec)) return GetMessage(missingKey);
  if (noSpace && IsNoSpace(ec)) return GetMessage("DIR_NO_SPACE_ERROR");
  return ec.message();
}

CliErrorType Plain(std::string text) { return CliErrorType{std::move(text), common::ErrTag::None}; }

// The limit of links one path may pass through, the kernel's own.
constexpr int kMaxLinkHops = 40;

// The folder's part of the kernel's rule on links: sticky and writable by all.
bool IsSharedStickyFolder(const std::string& folder) {
  struct stat st {};
  // Both bits are required: mode 01777 qualifies, 0777 and 01755 do not.
  return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

// In a 01777 folder owned by uid 0, a process with uid 1000 follows links owned by 1000 or by 0
// and refuses one owned by 1001. Outside such folders the owner of the link does not matter.
bool MayFollowLink(const std::string& folder, const struct stat& link) {
  if (link.st_uid == ::geteuid() || !IsSharedStickyFolder(folder)) return true;
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && st.st_uid == link.st_uid;
}

// "/a/b" gives "/a"; "/a" and the empty string both give "/", so ".." at the root stays at the
// root.
std::string ParentOf(const std::string& resolved) {
  const size_t slash = resolved.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : resolved.substr(0, slash);
}

// Puts the parts of `path` in front of those still to walk (kept last first).
void PushParts(std::vector<std::string>& pending, std::string_view path) {
  std::vector<std::string> parts;
  // Empty parts are dropped: "a//b/" yields "a" and "b".
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  // Reverse order puts the first part at the back, where the walk pops it. Parts of a link target
  // therefore come before whatever was still pending.
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// Makes a rename durable; a failure here loses nothing already written.
void SyncFolderOf(const std::string& path) {
  fs::path t(path);
  std::string dir = t.has_parent_path() ? t.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

// Swaps the names `a` and `b` in one step; where the file system cannot, by
// three renames through a name beside `a`. A missing `b` is created by
// moving `a` there. Gives whether `b` existed.
std::expected<bool, std::error_code> SwapNames(const std::string& a, const std::string& b) {
  // The exchange is atomic, so at no moment is either name missing.
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  // ENOENT does not say which name is missing; if `a` is there, the plain move is tried.
  if (errno == ENOENT && ::access(a.c_str(), F_OK) == 0) {
    if (::rename(a.c_str(), b.c_str()) != 0) return std::unexpected(LastErrno());
    return false;
  }
  // These three codes mean that the exchange is not supported. With any other error nothing has
  // moved, and it is returned as it is.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return std::unexpected(LastErrno());
  const std::string aside = a + ".swap";
  if (::rename(b.c_str(), aside.c_str()) != 0) return std::unexpected(LastErrno());
  if (::rename(a.c_str(), b.c_str()) != 0) {
    // The error is saved first because the rename that undoes the step may overwrite errno.
    const std::error_code ec = LastErrno();
    (void)::rename(aside.c_str(), b.c_str());
    return std::unexpected(ec);
  }
  // At this point `b` holds the new file and `aside` the old one. The undo must move `b` back to
  // `a` before it restores `aside`, or the old file would overwrite the new.
  if (::rename(aside.c_str(), a.c_str()) != 0) {
    const std::error_code ec = LastErrno();
    (void)::rename(b.c_str(), a.c_str());
    (void)::rename(aside.c_str(), b.c_str());
    return std::unexpected(ec);
  }
  return true;
}

// A temporary file beside the target that is renamed over it on Commit and
// removed otherwise.
class TempFile {
 public:
  ~TempFile() {
    // Keep sets fd_ to -1 and empties tmp_, so after a successful Keep nothing is closed twice or
    // removed here.
    if (fd_ >= 0) ::close(fd_);
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
  }

  Result<> Create(std::string_view path, mode_t mode) {
    // Resolving first makes the final rename replace the file a link points to, not the link. It
    // also puts the temporary in the target's own folder, so the rename does not cross file
    // systems.
    auto target = ResolveForWriting(path);
    if (!target) return Fail(target.error());
    target_ = *target;
    fs::path t(target_);
    std::string dir = t.has_parent_path() ? t.parent_path().string() : ".";
    // For "/d/a.json" the template is "/d/.a.json.tmp-XXXXXX". RemoveStaleTemporaries matches this
    // shape, so the two must change together.
    std::string tmpl = dir + "/." + t.filename().string() + ".tmp-XXXXXX";
    fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(Plain(HandleOpenFileOrWriteFileByNoStatError(LastErrno())));
    // Set only once the file exists, so the destructor cannot unlink a name that was never
    // created; mkostemp has by now filled in the real name.
    tmp_ = tmpl;
    // fchmod is not subject to the umask, and it runs before any content is written.
    if (::fchmod(fd_, mode) != 0) return Fail(Plain(HandleOpenFileOrWriteFileByNoStatError(LastErrno())));
    return {};
  }

  int fd() const { return fd_; }

  // Syncs and closes the file, which then stays (its path is given) for
  // the caller to put in place.
  Result<std::string> Keep() {
    // The data must reach the disk before the rename; otherwise a crash could leave the target
    // name on a file with missing content.
    if (::fsync(fd_) != 0) return Fail(Plain(HandleWriteOrCopyToOpenFileByNoStatError(LastErrno())));
    int rc = ::close(fd_);
    // Cleared before rc is looked at, since a descriptor must not be closed again even when close
    // reports an error.
    fd_ = -1;
    if (rc != 0) return Fail(Plain(HandleWriteOrCopyToOpenFileByNoStatError(LastErrno())));
    // Emptying tmp_ passes the duty to remove the file to the caller.
    return std::exchange(tmp_, std::string());
  }

  Result<> Commit() {
    auto kept = Keep();
    if (!kept) return Fail(kept.error());
    if (::rename(kept->c_str(), target_.c_str()) != 0) {
      // Keep has already given up the name, so a failed rename must remove the file itself, after
      // saving errno.
      const std::error_code ec = LastErrno();
      ::unlink(kept->c_str());
      return Fail(Plain(HandleRenameAfterSaveErr(ec)));
    }
    SyncFolderOf(target_);
    return {};
  }

 private:
  std::string target_;
  std::string tmp_;
  int fd_ = -1;
};

// Creates `path` and its missing parents, each with mode 0700.
std::error_code MakeDirs(const std::string& path) {
  // Normalising first turns "a/../b" into "b", so no stray "a" is created.
  fs::path p = fs::path(path).lexically_normal();
  fs::path cur;
  for (const fs::path& part : p) {
    cur /= part;
    // The root is never created, and a trailing slash gives an empty last part: "/a/b/" walks "/",
    // "a", "b", "".
    if (part.empty() || part == "/" ) continue;
    if (::mkdir(cur.c_str(), 0700) == 0) {
      // mkdir's mode passes the umask; the folder must be exactly 0700.
      if (::chmod(cur.c_str(), 0700) != 0) return LastErrno();
      continue;
    }
    // EEXIST may stand for a folder, a link or a file. stat follows links, so a link to a folder
    // is accepted; folders that already exist keep their mode.
    if (errno != EEXIST) return LastErrno();
    struct stat st {};
    if (::stat(cur.c_str(), &st) != 0) return LastErrno();
    if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  }
  return {};
}

}  // namespace

std::string HandleStatErr(const std::error_code& ec) { return Translate(ec, "FILE_NOT_EXIST_ERROR", false); }
// When a file is being created, ENOENT points to its folder, hence the folder text.
std::string HandleOpenFileOrWriteFileByNoStatError(const std::error_code& ec) {
  return Translate(ec, "DIR_NOT_EXIST_ERROR", true);
}
std::string HandleWriteOrCopyToOpenFileByNoStatError(const std::error_code& ec) {
  return Translate(ec, "FILE_NOT_EXIST_ERROR", true);
}
std::string HandleOpenOrReadByNoStatError(const std::error_code& ec) {
  return Translate(ec, "FILE_NOT_EXIST_ERROR", false);
}
std::string HandleMakeDirError(const std::error_code& ec) { return Translate(ec, "", true); }
// No text for a missing file is chosen here: a file that vanished after an earlier look-up gets
// the system's message.
std::string HandleOpenOrReadAfterOsStatErr(const std::error_code& ec) { return Translate(ec, "", false); }
std::string HandleRemoveAfterOsStatErr(const std::error_code& ec) { return Translate(ec, "", false); }
std::string HandleRenameAfterSaveErr(const std::error_code& ec) { return Translate(ec, "", false); }
// Everything except a refused permission is reported as a file that cannot be found, including a
// link loop or a file used as a folder.
std::string HandleStatParamFileErr(const std::error_code& ec) {
  if (IsDenied(ec)) return GetMessage("FILE_PERMISSION_ERROR");
  return GetMessage("PARAM_FILE_CANNOT_FIND_ERROR");
}

std::string HandleWriteFailure(const WriteFailure& failure) {
  // An error of 0 means the write failed without an errno to translate.
  if (failure.error == 0) return GetMessage("WRITE_CONTENT_TO_FILE_ERROR");
  return HandleWriteOrCopyToOpenFileByNoStatError(std::error_code(failure.error, std::generic_category()));
}

Result<> WriteAllOrFail(int fd, std::string_view bytes) {
  if (auto r = WriteAll(fd, bytes); !r) return Fail(Plain(HandleWriteFailure(r.error())));
  return {};
}

// Walks the path part by part and reads each link itself, so that MayFollowLink can judge it
// before it is followed. `resolved` is the absolute prefix done so far, with the empty string
// meaning the root; `pending` holds the rest, next part last.
Result<std::string> ResolveForWriting(std::string_view path) {
  std::string resolved;
  if (!path.starts_with('/')) {
    std::error_code ec;
    resolved = fs::current_path(ec).string();
    if (ec) return Fail(Plain(ec.message()));
  }
  std::vector<std::string> pending;
  PushParts(pending, path);
  int hops = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      // The parent is taken from the resolved path, as the kernel does: if "/l" links to "/x/y",
      // then "/l/../f" becomes "/x/f", not "/f".
      resolved = ParentOf(resolved);
      continue;
    }
    // ParentOf may leave "/" in `resolved`; treating it as empty avoids a double slash.
    const std::string next = (resolved == "/" ? "" : resolved) + "/" + part;
    struct stat st {};
    if (::lstat(next.c_str(), &st) != 0) {
      // The rest does not exist (yet) or cannot be looked at: the write
      // itself creates it or reports why not.
      resolved = next;
      // The remaining parts are joined unexamined and may still hold "." or "..", which is why
      // this result goes through CleanPath.
      while (!pending.empty()) {
        resolved += "/" + pending.back();
        pending.pop_back();
      }
      return CleanPath(resolved);
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = next;
      continue;
    }
    const std::string folder = resolved.empty() ? "/" : resolved;
    if (!MayFollowLink(folder, st)) {
      return Fail(Plain("refusing to follow the symbolic link " + next +
                        ": it belongs to another user in a sticky folder that everyone may write to"));
    }
    // The count covers the whole walk, nested links included. Forty links pass and the next one
    // fails, which also ends a loop of links.
    if (++hops > kMaxLinkHops) return Fail(Plain(std::make_error_code(std::errc::too_many_symbolic_link_levels).message()));
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
    if (n < 0) return Fail(Plain(LastErrno().message()));
    // readlink adds no terminating zero; the returned count is the length.
    target.resize(static_cast<size_t>(n));
    // An absolute target restarts at the root. A relative one continues from the folder that holds
    // the link, because `resolved` has not been moved on to the link.
    if (target.starts_with('/')) resolved.clear();
    PushParts(pending, target);
  }
  return resolved.empty() ? std::string("/") : resolved;
}

// Any return before Commit lets the TempFile destructor remove the temporary, so the target is
// untouched.
Result<> WriteFileAtomic(std::string_view path, std::string_view bytes, mode_t mode) {
  TempFile tmp;
  if (auto r = tmp.Create(path, mode); !r) return r;
  if (auto r = WriteAllOrFail(tmp.fd(), bytes); !r) return r;
  return tmp.Commit();
}

// On success the caller owns the returned file and has to rename, exchange or remove it.
Result<std::string> WriteTemporaryBeside(std::string_view path, std::string_view bytes, mode_t mode) {
  TempFile tmp;
  if (auto r = tmp.Create(path, mode); !r) return Fail(r.error());
  if (auto r = WriteAllOrFail(tmp.fd(), bytes); !r) return Fail(r.error());
  return tmp.Keep();
}

// After success each staged name holds the target's former content, or is gone where the target
// did not exist before.
Result<> ExchangeAll(const std::vector<std::pair<std::string, std::string>>& stagedAndTargets) {
  std::vector<std::pair<size_t, bool>> done;  // pair index, target existed
  for (size_t i = 0; i < stagedAndTargets.size(); ++i) {
    const auto& [staged, target] = stagedAndTargets[i];
    auto swapped = SwapNames(staged, target);
    if (swapped) {
      done.emplace_back(i, *swapped);
      continue;
    }
    // Undo runs newest first, so that pairs sharing a name unwind correctly. If the third pair
    // fails, pair 1 is undone and then pair 0; a target that was new is moved back to its staged
    // name instead of being swapped.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      const auto& [doneStaged, doneTarget] = stagedAndTargets[it->first];
      if (it->second) {
        (void)SwapNames(doneStaged, doneTarget);
      } else {
        (void)::rename(doneTarget.c_str(), doneStaged.c_str());
      }
    }
    return Fail(Plain(HandleRenameAfterSaveErr(swapped.error())));
  }
  for (const auto& [staged, target] : stagedAndTargets) SyncFolderOf(target);
  return {};
}

// Call it only while no write to the same target is under way, since a live temporary matches the
// pattern too. Failures do not reach the caller.
void RemoveStaleTemporaries(std::string_view path) {
  auto resolved = ResolveForWriting(path);
  if (!resolved) return;
  const fs::path target(*resolved);
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // For "a.json" the prefix ".a.json.tmp-" has 12 characters, so only names of exactly 18
    // qualify.
    const std::string name = it->path().filename().string();
    // mkostemp fills exactly six characters.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    // is_regular_file follows links, so links need the second test to be left alone.
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    if (::unlink(it->path().c_str()) != 0) common::CLIDebug("Failed to delete file. File path: " + it->path().string());
  }
}

Result<> MakeDirIfNotExist(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) {
    struct stat st {};
    // Only ENOENT leads to creation. Whatever else is at the path, or keeps it from being looked
    // up, is left for the later use of the path to report.
    if (::stat(p.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (std::error_code ec = MakeDirs(p)) {
      return Fail(Plain(common::GetMessageWithTwoParam("MAKE_DIR_ERROR", p, HandleMakeDirError(ec))));
    }
  }
  return {};
}

void RemovePath(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling link is still removed.
    if (::lstat(p.c_str(), &st) != 0 && errno == ENOENT) continue;
    std::error_code ec;
    fs::remove_all(fs::path(p), ec);
    if (ec) common::CLIDebug("Failed to delete file. File path: " + p);
  }
}

// True as soon as one path exists. A path that cannot be checked also counts as existing, which
// makes the download functions ask rather than overwrite unasked.
bool IsPathExist(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) return true;
    if (errno != ENOENT) {
      common::CLIDebug("Failed to check whether the file path exists.");
      return true;
    }
  }
  return false;
}

Result<> RenamePath(std::string_view oldPath, std::string_view newPath) {
  std::string from(oldPath), to(newPath);
  struct stat st {};
  // A missing source counts as success, so the rename can be repeated.
  if (::lstat(from.c_str(), &st) != 0 && errno == ENOENT) return {};
  if (::rename(from.c_str(), to.c_str()) != 0) {
    // Saved before the debug output, which may change errno.
    std::error_code ec = LastErrno();
    common::CLIDebug("Failed to rename file. Current name: " + from);
    return Fail(Plain(common::GetMessageWithThreeParam("RENAME_FILE_ERROR", from, to, HandleRenameAfterSaveErr(ec))));
  }
  return {};
}

Result<> CopyFile(std::string_view src, std::string_view dst) {
  std::string from(src);
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(Plain(HandleOpenOrReadByNoStatError(LastErrno())));
  // Closes the source on every return below, early failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{in};
  struct stat st {};
  if (::fstat(in, &st) != 0) return Fail(Plain(HandleStatErr(LastErrno())));
  TempFile tmp;
  // The mode comes from the open descriptor, so it belongs to the very file being copied.
  if (auto r = tmp.Create(dst, st.st_mode & 07777); !r) return r;
  std::array<char, 64 * 1024> buf;
  for (;;) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(Plain(HandleWriteOrCopyToOpenFileByNoStatError(LastErrno())));
    }
    if (n == 0) break;
    if (auto r = WriteAllOrFail(tmp.fd(), std::string_view(buf.data(), static_cast<size_t>(n))); !r) return r;
  }
  return tmp.Commit();
}

Result<std::pair<std::string, std::string>> GetFileDirAndName(std::string_view path) {
  fs::path p(path);
  std::string name = p.filename().string();
  std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
  // Both "f" and "./f" get the current folder, while "a/f" keeps the relative "a". A path ending
  // in a slash gives an empty name.
  if (dir == ".") {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) {
      return Fail(common::UseTagError(common::GetMessageWithOneParam("GET_CURRENT_FILE_PATH_ERROR", ec.message())));
    }
    dir = cwd.string();
  }
  return std::pair{dir, name};
}

bool IsBlackUploadFileExt(std::string_view path) {
  // A backslash separates too, so a dot in a Windows-style folder name is not taken for an
  // extension.
  size_t slash = path.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) return false;
  // Case is folded: "run.SH" gives ".sh" and is blocked, as is a file named just ".sh".
  const std::string ext = common::ToLower(base.substr(dot));
  static constexpr std::array<std::string_view, 8> kBlocked = {".asp", ".aspx", ".php", ".jsp",
                                                               ".cer", ".asa",  ".sh",  ".exe"};
  for (std::string_view b : kBlocked) {
    if (ext == b) return true;
  }
  return false;
}

Result<std::string> CheckInputFileSize(std::string_view path, long long maxSize) {
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(path), ec);
  if (ec) return Fail(common::UseTagError(GetMessage("PARAM_FILE_CANNOT_FIND_ERROR")));
  std::string absPath = abs.lexically_normal().string();
  struct stat st {};
  if (::stat(absPath.c_str(), &st) != 0) return Fail(common::UseTagError(HandleStatParamFileErr(LastErrno())));
  if (S_ISDIR(st.st_mode)) return Fail(common::UseTagError(GetMessage("PARAM_FILE_CANNOT_FIND_ERROR")));
  if (st.st_size <= maxSize) return absPath;
  // The limit passed in also selects the message: the general input limit has a fixed text, any
  // other limit is reported as an upload limit.
  if (maxSize == kInputFileMaxSize) return Fail(common::UseTagError(GetMessage("FILE_OVERSIZE_ERROR")));
  return Fail(common::UseTagError(common::GetMessageWithOneParam("UPLOAD_FILE_OVERSIZED_ERROR", ProductName)));
}

Result<std::string> CheckInputFileExtAndSize(std::string_view path, long long maxSize) {
  // Size and existence come first, so a missing file with a blocked extension is reported as not
  // found.
  auto abs = CheckInputFileSize(path, maxSize);
  if (!abs) return abs;
  if (IsBlackUploadFileExt(*abs)) {
    return Fail(common::UseTagError(GetMessage("FILE_INVALID_NAME_EXTENSION_ERROR")));
  }
  return abs;
}

Result<std::string> ReadPlainTextInput() {
  constexpr size_t kMaxLine = 16384;
  std::istream& in = common::InputStream();
  std::string line;
  // A last line without a newline still succeeds; getline fails only when nothing could be read.
  if (!std::getline(in, line)) {
    if (in.bad()) return Fail(Plain("read error"));
    return Fail(common::InputEndedError());
  }
  // The cut comes before the trimming, so leading blanks count towards the 16384 bytes.
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return std::string(common::TrimSpace(line));
}

Result<bool> ReadUserConfirm() {
  auto answer = ReadPlainTextInput();
  if (!answer) return Fail(common::UseTagError(GetMessage("INVALID_PARAMETER")));
  // Only a single "y" or "Y" agrees; an empty line or "yes" declines.
  return *answer == "y" || *answer == "Y";
}

Result<bool> ConfirmOrUseYesFlag() {
  if (common::YesFlag) {
    // The flag is used up by one answer, so the next question is asked again.
    common::YesFlag = false;
    return true;
  }
  return ReadUserConfirm();
}

Result<> DownloadRspFileToLocal(std::string_view path, std::istream& body) {
  auto dirName = GetFileDirAndName(path);
  if (!dirName) {
    return Fail(common::UseTagError(
        common::GetMessageWithTwoParam("RESPONSE_FILE_DOWNLOAD_FAILED", path, dirName.error().Error())));
  }
  const auto& [dir, name] = *dirName;
  std::string target = JoinPath({dir, name});
  if (IsPathExist({target}) && !common::YesFlag) {
    common::ConfirmationWithOutLineWrap(common::GetMessageWithTwoParam("FILE_DOWNLOAD_INTERACTIVE_TIPS", dir, name));
    auto yes = ReadUserConfirm();
    if (!yes) return Fail(yes.error());
    if (!*yes) {
      common::Infoln(GetMessage("FILE_DOWNLOAD_CANCELED_TIPS"));
      // Declining is not an error: the caller sees success although nothing was written.
      return {};
    }
  }
  // Cleared even when no question came up, so that it cannot answer a later, unrelated one.
  common::YesFlag = false;
  std::string data((std::istreambuf_iterator<char>(body)), std::istreambuf_iterator<char>());
  if (body.bad()) {
    return Fail(common::CliTagError(common::GetMessageWithTwoParam(
        "RESPONSE_FILE_DOWNLOAD_FAILED", path, common::GetMessageWithOneParam("READ_RESPONSE_FAILED", "read error"))));
  }
  if (auto w = WriteFileAtomic(target, data, 0600); !w) {
    return Fail(common::UseTagError(common::GetMessageWithTwoParam(
        "RESPONSE_FILE_DOWNLOAD_FAILED", name,
        common::GetMessageWithTwoParam("WRITE_FILE_ERROR", target, w.error().Error()))));
  }
  common::Infoln(common::GetMessageWithOneParam("RESPONSE_FILE_DOWNLOAD_SUCCESS_TIPS", target));
  return {};
}

Result<std::string> GetDownloadPath(std::string_view dir, std::string_view base, std::string_view ext) {
  std::string folder(dir);
  if (folder.empty()) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return Fail(Plain(ec.message()));
    folder = cwd.string();
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // Fourteen digits and the terminating zero take 15 bytes.
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
  std::string name = std::string(base) + "-" + stamp + std::string(ext);
  std::string path = JoinPath({folder, name});
  // The stamp counts whole seconds, so two downloads within one second can meet the same name.
  // YesFlag is not consulted here.
  if (IsPathExist({path})) {
    common::ConfirmationWithOutLineWrap(common::GetMessageWithTwoParam("FILE_DOWNLOAD_INTERACTIVE_TIPS", folder, name));
    auto yes = ReadUserConfirm();
    if (!yes) return Fail(yes.error());
    // An empty path tells the caller that the user declined, as distinct from a failure.
    if (!*yes) return std::string();
  }
  return path;
}

}  // namespace orvex::util
