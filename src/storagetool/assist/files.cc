/*
 * Copies, renames, creates and searches local files, reporting system failures with the operation,
 * the path and the error number. RenameFile falls back on CopyFile, which checks both ends, makes
 * the parent folders and leaves the bytes to CopyContents. GetRealPath follows links one at a time
 * and also serves FindDirsToDelete, which uses it to spot links that lead to folders. The searches
 * return lists, except FindMatches, which hands each match to a callback.
 */
#include "storagetool/assist/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/paths.h"
#include "util/files.h"
#include "util/write_all.h"

namespace fs = std::filesystem;

namespace orvex::storagetool::assist {
namespace {

common::Result<> WriteAll(int fd, std::string_view bytes, const std::string& path) {
  // A write that takes nothing counts as an I/O error.
  if (auto r = util::WriteAll(fd, bytes); !r) {
    return common::Fail(SystemError("write", path, r.error().error != 0 ? r.error().error : EIO));
  }
  return {};
}

// Opens the source first, so a source that cannot be read fails before the target is created or
// truncated. Each exit after that must close `in`.
common::Result<> CopyContents(const std::string& source, const std::string& target, int bufferSize, bool sync) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return common::Fail(SystemError("open", source, errno));
  if (auto r = CheckLength(target); !r) {
    ::close(in);
    return r;
  }
  auto resolved = util::ResolveForWriting(target);
  if (!resolved) {
    ::close(in);
    return common::Fail(common::CliErrorType{fmt::format("open {}: {}", target, resolved.error().Error())});
  }
  // The path is already resolved, so O_NOFOLLOW refuses a link that turns up in its last part
  // afterwards. The mode applies only to a new file and is narrowed by the umask.
  const int out = ::open(resolved->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0640);
  if (out < 0) {
    // close may overwrite errno, so it is saved first.
    const int e = errno;
    ::close(in);
    return common::Fail(SystemError("open", target, e));
  }
  // A size of zero or less falls back to 4096; an empty buffer would make read return 0 and look
  // like the end of the file.
  std::string buf(size_t(bufferSize > 0 ? bufferSize : 4096), '\0');
  common::Result<> result;
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    // A signal interrupted the read before any data came, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = common::Fail(SystemError("read", source, errno));
      break;
    }
    if (n == 0) break;
    if (result = WriteAll(out, std::string_view(buf.data(), size_t(n)), target); !result) break;
  }
  // Syncing is done only after a complete copy, so an earlier error is not replaced.
  if (result && sync && ::fsync(out) != 0) result = common::Fail(SystemError("sync", target, errno));
  ::close(in);
  ::close(out);
  return result;
}

}  // namespace

// Returns the path at the end of a chain of links with its lstat data. A path that is not a link
// skips the loop and comes back as given, apart from one trailing slash.
common::Result<RealPath> GetRealPath(std::string_view pathIn) {
  RealPath out{std::string(pathIn), {}};
  if (::lstat(out.path.c_str(), &out.info) != 0) return common::Fail(SystemError("lstat", out.path, errno));
  // A chain longer than the system's own limit loops.
  for (int hops = 0; S_ISLNK(out.info.st_mode); ++hops) {
    if (hops > 40) return common::Fail(common::CliErrorType{"No such file or directory"});
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(out.path.c_str(), target.data(), target.size());
    if (n < 0) return common::Fail(SystemError("readlink", out.path, errno));
    // readlink writes no terminator, so the length it returns sets the size.
    target.resize(size_t(n));
    std::string next(common::TrimSpace(target));
    // A relative target counts from the folder of the link: /a/b pointing to c gives /a/c.
    if (!next.starts_with('/')) next = fs::path(out.path).parent_path().string() + "/" + next;
    next = NormalizeFilePath(next);
    // A link that resolves to itself is given up at hops 10, well before the general limit.
    if (next == out.path && hops > 9) return common::Fail(common::CliErrorType{"No such file or directory"});
    out.path = next;
    if (::lstat(out.path.c_str(), &out.info) != 0) return common::Fail(SystemError("lstat", out.path, errno));
  }
  // The root "/" keeps its slash.
  if (out.path.size() > 1 && out.path.back() == '/') out.path.pop_back();
  return out;
}

common::Result<> CopyFile(std::string_view sourceIn, std::string_view targetIn, bool checkLength, int bufferSize,
                          bool sync) {
  const std::string source(sourceIn), target(targetIn);
  // Checked here, a target that is too long fails before any folder is made; CopyContents checks
  // the length again in any case.
  if (checkLength) {
    if (auto r = CheckLength(target); !r) return r;
  }
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return common::Fail(SystemError("stat", source, errno));
  if (S_ISDIR(st.st_mode)) return common::Fail(common::CliErrorType{fmt::format("oldpath:{} is a dir", source)});
  const std::string abs = NormalizeFilePath(target);
  // st is reused for the target. A target that does not exist yet is fine, so a failed stat is no
  // error.
  if (::stat(abs.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return common::Fail(common::CliErrorType{fmt::format("newpath:{} is a dir", target)});
  }
  if (auto r = MkdirAll(fs::path(abs).parent_path().string(), 0777); !r) return r;
  return CopyContents(source, abs, bufferSize, sync);
}

common::Result<> RenameFile(std::string_view sourceIn, std::string_view targetIn, bool overwrite, int bufferSize,
                            bool sync) {
  const std::string source(sourceIn), target(targetIn);
  if (auto r = CheckLength(target); !r) return r;
  struct stat st {};
  // The source is checked before the old target is removed, so a missing source does not cost the
  // target.
  if (::stat(source.c_str(), &st) != 0) return common::Fail(SystemError("stat", source, errno));
  // lstat and unlink act on the name itself: a link standing there is removed, not the file it
  // points to, and a dangling link is found too.
  if (overwrite && ::lstat(target.c_str(), &st) == 0 && ::unlink(target.c_str()) != 0) {
    return common::Fail(SystemError("remove", target, errno));
  }
  if (::rename(source.c_str(), target.c_str()) == 0) return {};
  // rename cannot cross file systems, among other failures, so any failure leads to a copy. The
  // source is removed only once that copy has succeeded.
  if (auto r = CopyFile(source, target, false, bufferSize, sync); !r) return r;
  if (::unlink(source.c_str()) != 0) return common::Fail(SystemError("remove", source, errno));
  return {};
}

// Sets the length without writing data: old contents are dropped by O_TRUNC, and the new bytes
// read as zeros.
common::Result<> QuickCreateFile(std::string_view pathIn, int64_t size) {
  const std::string path(pathIn);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0640);
  if (fd < 0) return common::Fail(SystemError("open", path, errno));
  common::Result<> result;
  if (::ftruncate(fd, off_t(size)) != 0) result = common::Fail(SystemError("truncate", path, errno));
  ::close(fd);
  return result;
}

common::Result<int64_t> GetAvailableDiskSpace(std::string_view pathIn) {
  const std::string path(pathIn);
  struct statvfs vfs {};
  if (::statvfs(path.c_str(), &vfs) != 0) return common::Fail(SystemError("statvfs", path, errno));
  // Blocks are counted in units of f_frsize, so the product is in bytes.
  return int64_t(vfs.f_bfree) * int64_t(vfs.f_frsize);
}

int64_t GetFileAccessTime(const struct stat& info) { return int64_t(info.st_atim.tv_sec); }

// The pattern may match anywhere in the whole path, not just in the file name. Linked folders are
// neither entered nor listed.
common::Result<std::vector<std::string>> FindFilesV2(std::string_view root, const re2::RE2& pattern) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::recursive_directory_iterator it(fs::path(root), ec), end;
  if (ec) return common::Fail(SystemError("open", root, ec.value()));
  for (; it != end; it.increment(ec)) {
    if (ec) return common::Fail(SystemError("walk", root, ec.value()));
    const std::string p = it->path().string();
    if (!it->is_directory(ec) && re2::RE2::PartialMatch(p, pattern)) out.push_back(p);
  }
  if (ec) return common::Fail(SystemError("walk", root, ec.value()));
  return out;
}

// Lists each folder ahead of what it holds, so reading the list backwards meets children before
// parents. With a/x and b under /r the order is /r, /r/a, /r/a/x, /r/b. A root that is not a
// folder gives an empty list.
common::Result<std::vector<std::string>> FindDirsToDelete(std::string_view rootIn) {
  const std::string root = NormalizeFilePath(rootIn);
  struct stat st {};
  if (::lstat(root.c_str(), &st) != 0) return common::Fail(SystemError("lstat", root, errno));
  std::vector<std::string> out;
  if (!S_ISDIR(st.st_mode)) return out;
  out.push_back(root);
  std::function<void(const fs::path&)> walk = [&](const fs::path& dir) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(dir, ec)) entries.push_back(e.path());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& e : entries) {
      struct stat es {};
      if (::lstat(e.c_str(), &es) != 0) return;
      if (S_ISDIR(es.st_mode)) {
        out.push_back(e.string());
        walk(e);
      } else if (S_ISLNK(es.st_mode)) {
        // A link to a folder is listed under its own name but not entered, so the walk stays
        // inside the root and cannot loop.
        if (auto real = GetRealPath(e.string()); real && S_ISDIR(real->info.st_mode)) out.push_back(e.string());
      }
    }
  };
  walk(root);
  return out;
}

common::Result<> FindMatches(std::string_view path, const re2::RE2& pattern,
                             const std::function<void(const std::vector<std::string>&)>& callback,
                             const std::atomic<int32_t>& stop) {
  auto text = ReadWholeFile(path);
  if (!text) return common::Fail(text.error());
  const int groups = pattern.NumberOfCapturingGroups();
  // One slot for the whole match, then one for each group.
  std::vector<re2::StringPiece> pieces(size_t(groups) + 1);
  for (std::string_view raw : common::Split(*text, '\n')) {
    // Read before each line, so a callback or another thread that sets it to 1 ends the search
    // without an error.
    if (stop == 1) break;
    const std::string_view line = common::TrimSpace(raw);
    if (line.empty()) continue;
    if (!pattern.Match(line, 0, line.size(), re2::RE2::UNANCHORED, pieces.data(), int(pieces.size()))) continue;
    std::vector<std::string> match;
    // A group that took no part has null data and becomes "", which keeps the positions fixed:
    // (a)|(b) on "b" gives "b", "", "b".
    for (const auto& p : pieces) match.emplace_back(p.data() ? std::string(p.data(), p.size()) : std::string());
    callback(match);
  }
  return {};
}

}  // namespace orvex::storagetool::assist
