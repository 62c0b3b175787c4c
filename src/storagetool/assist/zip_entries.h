// Zip entries made from open files, named as the log archive lays them out.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "util/zip_writer.h"

namespace orvex::storagetool::assist {

// Adds the file open as `fd` (at its start) to `zip`: Deflate, the file's
// size, modification time and permission bits, named by the last element of
// `path` (the path it was opened by), behind `prefix` and "/" when `prefix`
// is not empty. A folder gives a folder entry ("name/", no data). Returns the
// bytes copied. Errors: the file's status (the system's text naming the
// path), the writer's.
common::Result<int64_t> DoCompress(int fd, std::string_view path, std::string_view prefix, util::ZipWriter& zip);

}  // namespace orvex::storagetool::assist
