/*
 * Keeps one downloaded package in a folder of its own. The path handed out by the write is what
 * the later removal takes, with the folder derived from its parent. The system temporary folder
 * can stand in for the private one, so folders are removed through one guard that spares it.
 */
#include "resource/temp_package.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/messages.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/random.h"

namespace orvex::resource {

std::string SystemTempDir() {
  const char* dir = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  return util::CleanPath(dir && *dir ? dir : "/tmp");
}

std::string makeTempPath() {
  auto random = util::GenerateRandomData(12);
  std::string folder = util::JoinPath({SystemTempDir(), random ? *random : util::CliName});
  if (!util::MakeDirIfNotExist({folder})) return SystemTempDir();
  return folder;
}

common::Result<std::string> WritePackageToTempPath(std::string_view bytes, std::string_view name) {
  std::string folder = makeTempPath();
  std::string path = util::JoinPath({folder, name});
  if (auto r = util::WriteFileAtomic(path, bytes, 0600); !r) {
    removeTempPath(folder);
    return common::Fail(common::CliErrorType{
        common::GetMessageWithTwoParam("WRITE_FILE_IN_TEMP_PATH_ERROR", path, r.error().errMessage)});
  }
  return path;
}

void RemoveTempCompressedPackage(const std::string& path) {
  util::RemovePath({path});
  removeTempPath(std::filesystem::path(path).parent_path().string());
}

void removeTempPath(const std::string& folder) {
  // Both sides are cleaned, so "/tmp/." still matches "/tmp".
  if (util::CleanPath(folder) == SystemTempDir()) return;
  util::RemovePath({folder});
}

}  // namespace orvex::resource
