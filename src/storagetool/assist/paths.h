// Home folder, absolute paths, the path-length limit and folder creation.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "common/errors.h"

namespace orvex::storagetool::assist {

// The account's home folder (HOME, else the password database). Error: "Either HOMEDRIVE, HOMEPATH, or USERPROFILE is blank" when
// neither gives one (the message the tool has always printed).
common::Result<std::string> Home();

// The absolute, cleaned form of `path`; the path unchanged if that fails.
std::string NormalizeFilePath(std::string_view path);
// Whether `path` is in that form already (absolute, with no empty, "." or
// ".." segment and no trailing "/"): NormalizeFilePath would return it as it is.
bool IsNormalFilePath(std::string_view path);

// The longest path accepted: VLTUTIL_WINDOWS_MAX_PATH when a positive decimal
// integer, else the system's PATH_MAX. Read once.
int MaxPathLength();

// The path's absolute form must be shorter than MaxPathLength() in Unicode
// characters. Error: "the length:%d of path:%s exceed the max length %d".
common::Result<> CheckLength(std::string_view path);

// CheckLength, then creates the folder and its missing parents with `mode`.
common::Result<> MkdirAll(std::string_view path, mode_t mode);

// A folder at `path`: created (0777 before the umask) when missing. Error:
// "path [%s] is not a directory" when a file stands there.
common::Result<> EnsureDirectory(std::string_view path);

// The first pair of nested paths: "The path [%s] is nested with path [%s]",
// the inner path first. Equal paths are nested.
common::Result<> PathListNested(const std::vector<std::string>& paths);

// The trimmed, non-empty lines of a file, in order.
common::Result<std::vector<std::string>> ReadContentLineByFileUrl(std::string_view path);

// The whole file. Error: the system's text; `err` (when given) receives the
// errno of the failure (ENOENT: no such file).
common::Result<std::string> ReadWholeFile(std::string_view path, int* err = nullptr);

// The file's MD5 (16 bytes) and CRC-64/XZ.
common::Result<std::string> Md5File(std::string_view path);
common::Result<uint64_t> Crc64File(std::string_view path);

// The system's text of errno, as a plain error naming `path`.
common::CliErrorType SystemError(std::string_view op, std::string_view path, int err);

}  // namespace orvex::storagetool::assist
