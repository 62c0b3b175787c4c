/*
 * Replaces the program's executable with a downloaded release and can put the old one back.
 * updateVersion fetches the binary and its digest through the ReleaseSite's `get`, compares them
 * in memory, and only then renames the old file aside and writes the new one. If that write fails,
 * revertRename undoes the rename. The set-aside file stays until removeTempUpdateFile deletes it,
 * and both sides find it through the path rule in getUpdateFilePath.
 */
#include "storagetool/framework/update_command.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/build_settings.h"
#include "common/text.h"
#include "storagetool/assist/digests.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/os_path.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/http_get.h"
#include "storagetool/framework/tool_log.h"
#include "util/files.h"
#include "util/hex.h"

namespace fs = std::filesystem;

namespace orvex::storagetool::framework {
namespace {

// 512 MiB, or 536870912 bytes, passed to HttpGet with each request of the default site.
constexpr size_t kMaxExecutable = size_t(512) << 20;

// A reply with status 300 or above becomes a failure whose text is the reply's body, so the retry
// loop treats it like a broken connection.
common::Result<std::string> downloadFile(const ReleaseSite& site, const std::string& address) {
  auto reply = site.get(address);
  if (!reply) return common::Fail(reply.error());
  if (reply->status >= 300) return common::Fail(common::CliErrorType{reply->body});
  return reply->body;
}

// One attempt, then `retryTime` more while they fail.
common::Result<std::string> downloadWithRetryTimes(const ReleaseSite& site, const std::string& address, int retryTime) {
  common::Result<std::string> last = common::Fail(common::CliErrorType{"no attempt"});
  // A negative `retryTime` counts as 0, so at least one attempt is made: -2 gives one, 3 gives up
  // to four. Attempts follow each other without a pause, and the error returned is the last one's.
  for (int attempt = 0; attempt <= std::max(retryTime, 0); ++attempt) {
    last = downloadFile(site, address);
    if (last) break;
  }
  return last;
}

// The executable of `version` whose SHA-256 matches its published digest.
common::Result<std::string> downloadSpecifiedVersion(const ReleaseSite& site, const std::string& version,
                                                     int retryTime) {
  const std::string address = fmt::format("{}{}/vltutil", site.base, version);
  auto binary = downloadWithRetryTimes(site, address, retryTime);
  if (!binary) return binary;
  auto digest = downloadWithRetryTimes(site, address + ".sha256", retryTime);
  if (!digest) return common::Fail(digest.error());
  // Only the text before the first space, tab or newline counts, so "AB12  vltutil" is read as
  // "ab12". Without such a character find_first_of returns npos and substr keeps the whole text.
  const std::string expected = common::ToLower(common::TrimSpace(digest->substr(0, digest->find_first_of(" \t\n"))));
  if (expected != util::HexEncode(assist::Digest::Sha256Of(*binary))) {
    return common::Fail(common::CliErrorType{fmt::format("the downloaded executable of version {} does not match its "
                                                         "published digest",
                                                         version)});
  }
  return binary;
}

common::Result<> revertRename(const UpdatePaths& paths) {
  struct stat st {};
  // lstat looks at the path itself, so a dangling link is found too. A failed unlink is only
  // logged, because the rename below can still replace what is there and decides the result.
  if (::lstat(paths.executable.c_str(), &st) == 0 && ::unlink(paths.executable.c_str()) != 0) {
    doLog(Level::WARN, fmt::format("Failed to remove file [{}] with error [{}]", paths.executable, std::strerror(errno)));
  }
  if (::rename(paths.setAside.c_str(), paths.executable.c_str()) != 0) {
    return common::Fail(assist::SystemError("rename", paths.setAside, errno));
  }
  return {};
}

}  // namespace

common::Result<UpdatePaths> getUpdateFilePath(std::string_view program) {
  auto found = assist::LookPath(program);
  if (!found) return common::Fail(found.error());
  // Links are resolved so that the later renames move the real file and leave a link to it in
  // place.
  auto real = assist::GetRealPath(assist::NormalizeFilePath(*found));
  if (!real) return common::Fail(real.error());
  const fs::path exe(real->path);
  // The set-aside name is in the same directory, which keeps both paths on one file system as
  // rename requires: "/opt/vltutil" pairs with "/opt/.temp_vltutil".
  return UpdatePaths{exe.string(), (exe.parent_path() / (".temp_" + exe.filename().string())).string()};
}

common::Result<UpdatePaths> getUpdateFilePath() {
  // The program's path rather than the running file: after an update in the
  // shell the running file is the set-aside one.
  return getUpdateFilePath(program_invocation_name);
}

void removeTempUpdateFile() {
  auto paths = getUpdateFilePath();
  if (!paths) {
    doLog(Level::WARN, fmt::format("get update file path error, {}", paths.error().Error()));
    return;
  }
  // Failing here never stops the caller. With no set-aside file present unlink fails as well, so
  // that case also ends in the warning.
  if (::unlink(paths->setAside.c_str()) != 0) {
    doLog(Level::WARN, fmt::format("remove update temp file error, {}", std::strerror(errno)));
  }
}

common::Result<> updateVersion(const UpdatePaths& paths, const std::string& version, int retryTime,
                               const ReleaseSite& site, Console& console) {
  struct stat st {};
  // The mode must be read before the rename below, after which this path no longer exists; it is
  // given to the new file.
  if (::stat(paths.executable.c_str(), &st) != 0) return common::Fail(assist::SystemError("stat", paths.executable, errno));
  // Downloaded and checked before anything on disk changes.
  auto binary = downloadSpecifiedVersion(site, version, retryTime);
  if (!binary) return common::Fail(ErrorFailure(common::ErrKind::Failed, binary.error()));
  // rename replaces a set-aside file left by an earlier update. A failure here needs no way back,
  // since the executable has not moved.
  if (::rename(paths.executable.c_str(), paths.setAside.c_str()) != 0) {
    return common::Fail(ErrorFailure(common::ErrKind::Failed, assist::SystemError("rename", paths.executable, errno)));
  }
  // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type:
  // 0100751 becomes 0751.
  if (auto w = util::WriteFileAtomic(paths.executable, *binary, st.st_mode & 07777); !w) {
    common::CliErrorType failure = ErrorFailure(common::ErrKind::Failed, w.error());
    // A failed way back is told first: the old executable is not in place.
    if (auto r = revertRename(paths); !r) {
      failure.errMessage = ErrorFailure(common::ErrKind::Failed, r.error()).Error() + "\n" + failure.Error();
    }
    return common::Fail(failure);
  }
  console.line("Update Success!");
  console.line("Please restart vltutil by yourself");
  return {};
}

common::Result<std::string> getLatestVersion(const ReleaseSite& site, int retryTime) {
  auto body = downloadWithRetryTimes(site, site.base + "latest.json", retryTime);
  if (!body) return common::Fail(body.error());
  // One handler covers text that is not JSON, a missing "version" and a value of the wrong type,
  // since the library throws for each. A missing "releaseDate" is no error and is logged as empty.
  try {
    const auto doc = nlohmann::json::parse(*body);
    const std::string version = doc.at("version").get<std::string>();
    doLog(Level::INFO, fmt::format("Get latest version, {}, release date, {}", version, doc.value("releaseDate", "")));
    return version;
  } catch (const nlohmann::json::exception& e) {
    return common::Fail(common::CliErrorType{e.what()});
  }
}

ReleaseSite DefaultReleaseSite() {
  return {std::string(build::vltReleaseSiteUrl),
          [](const std::string& address) { return HttpGet(address, 60, kMaxExecutable); }};
}

}  // namespace orvex::storagetool::framework
