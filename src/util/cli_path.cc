/*
 * Finds the running executable through the link /proc/self/exe, stores its path and folder in
 * globals, and removes an old copy next to it.
 */
#include "util/cli_path.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "util/files.h"
#include "util/paths.h"

namespace orvex::util {

common::Result<void> SetCliAbsPath() {
  const auto notFound = [] {
    return common::Fail(common::CliTagError(common::GetMessageWithOneParam("FIND_NO_CLI_ERROR", CliName)));
  };
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty() || !exe.is_absolute()) return notFound();
  common::CliFilePath = exe.string();
  common::CliHome = exe.parent_path().string();
  // Fails only when the file is surely absent, not when the lookup itself errs. Both globals are
  // already set by then.
  if (!std::filesystem::exists(exe, ec) && !ec) return notFound();
  const std::string old = JoinPath({common::CliHome, "." + exe.filename().string() + ".old"});
  RemovePath({old});
  return {};
}

}  // namespace orvex::util
