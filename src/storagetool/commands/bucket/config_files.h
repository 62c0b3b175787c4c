// The local files of the bucket configuration commands: documents written by
// a get, read by a put, and their indented forms.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/file_system.h"

namespace orvex::storagetool::commands::bucket {

// Writes `bytes` to `path` through `files` (0600) whole or not at all,
// asking on `console` first when something is there. False when the user
// keeps the old file: nothing written, no error.
common::Result<bool> writeBytesToFile(framework::Console& console, framework::FileSystem& files, const std::string& path,
                                      std::string_view bytes);

// The bytes of an existing, non-empty file (checkFile's errors).
common::Result<std::string> transferFileToByte(const std::string& path);

// `xml` one element per line, four spaces per level, no declaration. Error:
// the parser's, or "exceeded max depth of 1000 nested elements".
common::Result<std::string> indentXml(std::string_view xml);
// `json` with four spaces per level, its keys, strings and numbers as
// written. Error: the reader's, for text that is not JSON (an empty text
// included) or nests deeper than 1000 objects and lists.
common::Result<std::string> indentJson(std::string_view json);

// The lexical clean form of a path: repeated separators, "." and ".."
// resolved.
std::string cleanPath(const std::string& path);

}  // namespace orvex::storagetool::commands::bucket
