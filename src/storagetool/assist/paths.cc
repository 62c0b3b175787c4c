/*
 * Normalises and measures paths, creates folders, finds the home folder and reads whole files.
 * Folder creation passes through the length check: EnsureDirectory calls MkdirAll, which calls
 * CheckLength, which measures the form NormalizeFilePath returns. The reading functions share
 * ReadWhole, which hands over the content piece by piece, so text, digest and checksum differ only
 * in what they do with a piece.
 */
#include "storagetool/assist/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <array>
#include <mutex>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/digests.h"
#include "storagetool/assist/sizes.h"

namespace fs = std::filesystem;

namespace orvex::storagetool::assist {
namespace {

// Counts characters, not bytes: continuation bytes (10xxxxxx) are left out, so "é", two bytes
// long, counts as 1.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Streams the file's bytes to `feed` in 8 KiB pieces.
template <class Feed>
common::Result<> ReadWhole(std::string_view pathIn, Feed feed) {
  const std::string path(pathIn);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return common::Fail(SystemError("open", path, errno));
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      errno = e;  // the caller tells a missing file from an unreadable one
      return common::Fail(SystemError("read", path, e));
    }
    if (n == 0) break;
    // The view points into `buf`, which the next read overwrites, so `feed` must not keep it.
    feed(std::string_view(buf, size_t(n)));
  }
  ::close(fd);
  return {};
}

}  // namespace

common::CliErrorType SystemError(std::string_view op, std::string_view path, int err) {
  return common::CliErrorType{fmt::format("{} {}: {}", op, path, std::strerror(err))};
}

// Looked up on every call: a few runs a process ask for it, and a test that
// sets HOME sees its own at once.
common::Result<std::string> Home() {
  std::string home;
  if (const char* env = std::getenv("HOME")) home = std::string(common::TrimSpace(env));
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) return common::Fail(common::CliErrorType{"Either HOMEDRIVE, HOMEPATH, or USERPROFILE is blank"});
  return home;
}

namespace {

// An absolute path with nothing to clean: no empty, "." or ".." segment and
// no trailing "/". Every download names its files in this form already, and
// cleaning one through std::filesystem costs more than the file's request.
bool isCleanAbsolute(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  if (path.size() == 1) return true;
  // `<=` lets a trailing "/" show as an empty last segment: "/a/" has size 3, the second round
  // starts at 3 and finds nothing, so the answer is false. "/a" is done after one round, with
  // start 3 past size 2.
  for (size_t start = 1; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool IsNormalFilePath(std::string_view path) { return isCleanAbsolute(path); }

std::string NormalizeFilePath(std::string_view path) {
  if (isCleanAbsolute(path)) return std::string(path);
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(path), ec);
  if (ec) return std::string(path);
  // Works on the text alone: "/a/link/../b" becomes "/a/b" even where link points elsewhere.
  std::string out = abs.lexically_normal().string();
  // lexically_normal keeps a trailing "/"; only the root may hold on to its own.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

int MaxPathLength() {
  // Worked out once, so a later change of the variable has no effect in this process. A value that
  // is no number, is below 1 or exceeds INT_MAX gives PATH_MAX.
  static const int limit = [] {
    if (const char* env = std::getenv("VLTUTIL_WINDOWS_MAX_PATH")) {
      if (auto v = ParseDecimal(common::TrimSpace(env)); v && *v > 0 && *v <= INT_MAX) return int(*v);
    }
    return int(PATH_MAX);
  }();
  return limit;
}

common::Result<> CheckLength(std::string_view path) {
  const std::string abs = NormalizeFilePath(path);
  const size_t length = Utf8Length(abs);
  // The limit itself is already too long: with a limit of 100, 99 characters pass and 100 fail.
  if (length < size_t(MaxPathLength())) return {};
  return common::Fail(common::CliErrorType{
      fmt::format("the length:{} of path:{} exceed the max length {}", length, abs, MaxPathLength())});
}

common::Result<> MkdirAll(std::string_view path, mode_t mode) {
  if (auto r = CheckLength(path); !r) return r;
  std::string p(path);
  // Each missing parent gets `mode`, as mkdir -p -m does.
  std::vector<std::string> missing;
  // Climbs to the nearest folder that exists, noting the missing ones. For "/a/b/c" where only
  // "/a" exists the list is "/a/b/c", "/a/b"; the loop below makes them from the back, parent
  // first.
  for (fs::path cur(p); !cur.empty(); cur = cur.parent_path()) {
    struct stat st {};
    if (::stat(cur.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return common::Fail(SystemError("mkdir", cur.string(), ENOTDIR));
      break;
    }
    missing.push_back(cur.string());
    // The parent of "/" is "/" itself, which would keep the loop going.
    if (cur == cur.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted because another process may make the folder in between, and because "x/"
    // follows "x" when the path ends in "/".
    if (::mkdir(it->c_str(), mode) != 0 && errno != EEXIST) return common::Fail(SystemError("mkdir", *it, errno));
  }
  return {};
}

common::Result<> EnsureDirectory(std::string_view path) {
  struct stat st {};
  if (::stat(std::string(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    return common::Fail(common::CliErrorType{fmt::format("path [{}] is not a directory", path)});
  }
  return MkdirAll(path, 0777);
}

common::Result<> PathListNested(const std::vector<std::string>& paths) {
  for (size_t i = 1; i < paths.size(); ++i) {
    // The added "/" keeps "/a" and "/ab" apart, while "/a" still holds "/a/b". Equal paths count
    // as nested.
    const std::string p = paths[i] + "/";
    for (size_t j = 0; j < i; ++j) {
      const std::string q = paths[j] + "/";
      if (p.starts_with(q)) {
        return common::Fail(
            common::CliErrorType{fmt::format("The path [{}] is nested with path [{}]", paths[i], paths[j])});
      }
      // The other way round, with the names swapped so that the inner path still comes first in
      // the text.
      if (q.starts_with(p)) {
        return common::Fail(
            common::CliErrorType{fmt::format("The path [{}] is nested with path [{}]", paths[j], paths[i])});
      }
    }
  }
  return {};
}

common::Result<std::vector<std::string>> ReadContentLineByFileUrl(std::string_view path) {
  auto text = ReadWholeFile(path);
  if (!text) return common::Fail(text.error());
  std::vector<std::string> lines;
  for (std::string_view line : common::Split(*text, '\n')) {
    std::string_view t = common::TrimSpace(line);
    if (!t.empty()) lines.emplace_back(t);
  }
  return lines;
}

common::Result<std::string> ReadWholeFile(std::string_view path, int* err) {
  std::string out;
  auto r = ReadWhole(path, [&](std::string_view chunk) { out.append(chunk); });
  if (!r) {
    // Set only on failure; after a success `*err` keeps what the caller had.
    if (err) *err = errno;
    return common::Fail(r.error());
  }
  return out;
}

common::Result<std::string> Md5File(std::string_view path) {
  Digest md5 = Digest::Md5();
  if (auto r = ReadWhole(path, [&](std::string_view chunk) { md5.Update(chunk); }); !r) return common::Fail(r.error());
  return md5.Sum();
}

common::Result<uint64_t> Crc64File(std::string_view path) {
  static const auto table = [] {
    std::array<uint64_t, 256> t{};
    for (uint64_t i = 0; i < 256; ++i) {
      uint64_t crc = i;
      // One step per bit, lowest first; an entry holds the result of 8 such steps for its byte
      // value.
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xC96C5795D7870F42ULL : crc >> 1;
      t[i] = crc;
    }
    return t;
  }();
  // Starts with all bits set and is inverted at the end, so an empty file gives 0. The value
  // carries over from piece to piece, so where the pieces break does not matter.
  uint64_t crc = ~uint64_t(0);
  auto r = ReadWhole(path, [&](std::string_view chunk) {
    for (unsigned char c : chunk) crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
  });
  if (!r) return common::Fail(r.error());
  return ~crc;
}

}  // namespace orvex::storagetool::assist
