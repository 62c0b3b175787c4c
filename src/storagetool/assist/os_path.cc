/*
 * Searches PATH for a program and turns the hit into an absolute path. LookPath tests each
 * candidate with ExecutableError, which answers with an errno value, so a candidate that fails is
 * simply passed over. GetOsPath tries LookPath first and falls back to the name as a plain path,
 * dropping the reason the search failed.
 */
#include "storagetool/assist/os_path.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/paths.h"

namespace orvex::storagetool::assist {
namespace {

// 0 when `path` is an executable regular file, else the errno that says why not.
int ExecutableError(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  // Without this test access would accept a folder, whose execute bit means that it can be
  // entered.
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
  return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

}  // namespace

common::Result<std::string> LookPath(std::string_view nameIn) {
  const std::string name(nameIn);
  if (name.find('/') != std::string::npos) {
    if (int err = ExecutableError(name); err != 0) return common::Fail(SystemError("exec", name, err));
    return name;
  }
  const char* env = std::getenv("PATH");
  if (!name.empty() && env != nullptr) {
    for (std::string_view dir : common::Split(env, ':')) {
      // An empty entry gives "./tool"; without the "." it would be "/tool", in the root folder.
      const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + name;
      if (ExecutableError(candidate) == 0) return candidate;
    }
  }
  return common::Fail(common::CliErrorType{fmt::format("{}: executable file not found in $PATH", name)});
}

common::Result<std::string> GetOsPath(std::string_view name) {
  if (auto found = LookPath(name)) return NormalizeFilePath(*found);
  const std::string path(name);
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as something there.
  if (::lstat(path.c_str(), &st) == 0) return NormalizeFilePath(path);
  const std::string reason = SystemError("lstat", path, errno).Error();
  return common::Fail(common::CliErrorType{fmt::format("fail to get abs path, err: {}", reason)});
}

}  // namespace orvex::storagetool::assist
