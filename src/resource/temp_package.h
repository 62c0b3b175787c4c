// The temporary folder of one download: the system temporary folder joined
// with 12 random letters and digits, removed again when the download ends.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::resource {

// The system temporary folder (TMPDIR, else "/tmp").
std::string SystemTempDir();

// Creates a new temporary folder (mode 0700) and gives its path; when it
// cannot be made, the system temporary folder itself.
std::string makeTempPath();

// Writes `bytes` as `name` (mode 0600) in a new temporary folder and gives
// the file's path. Errors: plain WRITE_FILE_IN_TEMP_PATH_ERROR with the path
// and the cause; the folder is removed again.
common::Result<std::string> WritePackageToTempPath(std::string_view bytes, std::string_view name);

// Removes the file and then its temporary folder.
void RemoveTempCompressedPackage(const std::string& path);

// Removes the folder with its content, unless it is the system temporary
// folder itself.
void removeTempPath(const std::string& folder);

}  // namespace orvex::resource
