// Shared file routines: atomic whole-file replacement, folder creation,
// deletion and renaming that tolerate missing paths, the translation of system
// failures into the client's short messages, checks on input files the user
// names, the y/N confirmation, and saving downloads.
//
// Errors of the path routines are plain (untagged) errors carrying the
// translated text; callers add their own tag. The input-file checks,
// GetFileDirAndName, ReadUserConfirm and DownloadRspFileToLocal return tagged
// errors.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <istream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "util/write_all.h"

namespace orvex::util {

// Size caps of the input-file checks (inclusive).
inline constexpr long long kInputFileMaxSize = 5 * 1024 * 1024;    // JSON input
inline constexpr long long kUploadFileMaxSize = 20 * 1024 * 1024;  // form-data upload

// ---------------------------------------------------------------------------
// Translation of system failures into message texts. Each gives the text of
// the first matching case: access denied (EACCES, EPERM) FILE_PERMISSION_ERROR;
// a missing path (ENOENT) as named; a full disk (ENOSPC, or a system text
// holding "no space left on device") DIR_NO_SPACE_ERROR; otherwise the
// system's text.

// denied / FILE_NOT_EXIST_ERROR / — / system text
std::string HandleStatErr(const std::error_code& ec);
// denied / DIR_NOT_EXIST_ERROR / DIR_NO_SPACE_ERROR / system text
std::string HandleOpenFileOrWriteFileByNoStatError(const std::error_code& ec);
// denied / FILE_NOT_EXIST_ERROR / DIR_NO_SPACE_ERROR / system text
std::string HandleWriteOrCopyToOpenFileByNoStatError(const std::error_code& ec);
// denied / FILE_NOT_EXIST_ERROR / — / system text
std::string HandleOpenOrReadByNoStatError(const std::error_code& ec);
// denied / — / DIR_NO_SPACE_ERROR / system text
std::string HandleMakeDirError(const std::error_code& ec);
// denied / — / — / system text
std::string HandleOpenOrReadAfterOsStatErr(const std::error_code& ec);
std::string HandleRemoveAfterOsStatErr(const std::error_code& ec);
std::string HandleRenameAfterSaveErr(const std::error_code& ec);
// denied FILE_PERMISSION_ERROR, every other failure PARAM_FILE_CANNOT_FIND_ERROR
std::string HandleStatParamFileErr(const std::error_code& ec);

// The error code of the current errno.
inline std::error_code LastErrno() { return std::error_code(errno, std::generic_category()); }

// ---------------------------------------------------------------------------
// Whole-file writes

// The path a write to `path` lands on: every symbolic link on the way
// resolved, the end resolved as far as it exists. In a sticky folder that
// everyone may write to (/tmp) a link is followed only when the running user
// or the folder's owner owns it, the kernel's rule for such folders (which
// resolving here would otherwise bypass): a link planted by another user is
// a plain error naming it. Writers open the result with O_NOFOLLOW.
common::Result<std::string> ResolveForWriting(std::string_view path);

// Replaces `path` whole: writes a temporary file in the same folder created
// with `mode` (set explicitly, whatever the umask), syncs it and renames it
// over the target (a symbolic link is replaced at its target, as
// ResolveForWriting finds it, or refused). On any failure
// the temporary file is removed and the old file is left untouched. Plain
// errors: creating the temporary file HandleOpenFileOrWriteFileByNoStatError,
// writing or syncing HandleWriteOrCopyToOpenFileByNoStatError, a short write
// WRITE_CONTENT_TO_FILE_ERROR, the rename HandleRenameAfterSaveErr.
common::Result<> WriteFileAtomic(std::string_view path, std::string_view bytes, mode_t mode = 0600);

// The first half of WriteFileAtomic, for a caller that puts several files
// in place at once (ExchangeAll): `bytes` in a new temporary file beside the
// file `path` leads to, created with `mode` and synced. Gives its path; on
// failure nothing is left. The same plain errors.
common::Result<std::string> WriteTemporaryBeside(std::string_view path, std::string_view bytes, mode_t mode);

// Puts each staged path (file or folder) in place of its target, in order,
// each in one step that swaps the two names (renameat2 RENAME_EXCHANGE), so
// no target is ever missing; the staged name then holds what the target
// held, or nothing when there was no target. A failure swaps back the pairs
// already done: every target is then as it was. Plain error: the
// HandleRenameAfterSaveErr text.
common::Result<> ExchangeAll(const std::vector<std::pair<std::string, std::string>>& stagedAndTargets);

// Removes the temporary files WriteFileAtomic left beside `path` when its
// writer was killed (".<name>.tmp-XXXXXX"); nothing else is touched.
// REQUIRES: the caller holds the lock that every writer of `path` takes, so
// none of them belongs to a live writer.
void RemoveStaleTemporaries(std::string_view path);

// WriteFileAtomic and CopyFile write through WriteAll, so its test seam
// (SetWriteSyscallForTest) reaches them.

// The text of a failed WriteAll: the HandleWriteOrCopyToOpenFileByNoStatError
// text of its errno, or WRITE_CONTENT_TO_FILE_ERROR for a write that took no
// byte.
std::string HandleWriteFailure(const WriteFailure& failure);

// WriteAll of `bytes` to `fd`; a failure is the plain HandleWriteFailure error.
common::Result<> WriteAllOrFail(int fd, std::string_view bytes);

// ---------------------------------------------------------------------------
// Paths (each list is worked through in order)

// Creates each missing folder with its parents, mode 0700. The first failure
// ends the walk: MAKE_DIR_ERROR with the path and the HandleMakeDirError
// text. A path whose look-up fails for a reason other than absence is left
// alone.
common::Result<> MakeDirIfNotExist(const std::vector<std::string>& paths);

// Removes every path that exists (or whose look-up fails for a reason other
// than absence) with everything below it; failures are only traced
// ("Failed to delete file. File path: <path>").
void RemovePath(const std::vector<std::string>& paths);

// True at the first path whose look-up does not report absence (a look-up
// failure is traced "Failed to check whether the file path exists.").
bool IsPathExist(const std::vector<std::string>& paths);

// Renames an existing `oldPath`; a missing one is no error and does nothing.
// Failure: RENAME_FILE_ERROR with both paths and the
// HandleRenameAfterSaveErr text (plain), traced
// "Failed to rename file. Current name: <old>".
common::Result<> RenamePath(std::string_view oldPath, std::string_view newPath);

// Copies `src` to `dst` whole, the copy getting the source's mode; the old
// destination stays whole on failure. Plain errors with the
// HandleOpenOrReadByNoStatError / HandleStatErr /
// HandleOpenFileOrWriteFileByNoStatError / HandleWriteOrCopyToOpenFileByNoStatError
// texts.
common::Result<> CopyFile(std::string_view src, std::string_view dst);

// The folder and the file name of `path`; a folder "." is replaced by the
// working folder (failing that GET_CURRENT_FILE_PATH_ERROR, "[USE_ERROR]").
common::Result<std::pair<std::string, std::string>> GetFileDirAndName(std::string_view path);

// ---------------------------------------------------------------------------
// Input files the user names

// The absolute path of `path` when it is a file of at most `maxSize` bytes.
// "[USE_ERROR]" errors: PARAM_FILE_CANNOT_FIND_ERROR (cannot be made
// absolute, or a folder), the HandleStatParamFileErr text (look-up failure),
// FILE_OVERSIZE_ERROR when `maxSize` is 5 MiB, else UPLOAD_FILE_OVERSIZED_ERROR
// with ProductName.
common::Result<std::string> CheckInputFileSize(std::string_view path, long long maxSize);

// CheckInputFileSize, then refuses a blocked extension with
// FILE_INVALID_NAME_EXTENSION_ERROR ("[USE_ERROR]").
common::Result<std::string> CheckInputFileExtAndSize(std::string_view path, long long maxSize);

// The extension (from the last "." after the last "/" or "\") is, ignoring
// case, one of .asp .aspx .php .jsp .cer .asa .sh .exe.
bool IsBlackUploadFileExt(std::string_view path);

// ---------------------------------------------------------------------------
// Console answers (read from InputStream(), standard input by default)

// One line, at most 16,384 bytes of it, white space trimmed. End of input or
// a read failure gives the plain error "EOF" (kind InputEnded) / the failure.
common::Result<std::string> ReadPlainTextInput();

// True exactly when the answer is "y" or "Y" (white space trimmed). A read
// failure, end of input included, gives INVALID_PARAMETER, "[USE_ERROR]".
// Does not look at YesFlag.
common::Result<bool> ReadUserConfirm();

// For the confirmations that -y answers: when YesFlag is set, clears it (it
// answers one question only) and gives true without reading; otherwise
// ReadUserConfirm.
common::Result<bool> ConfirmOrUseYesFlag();

// ---------------------------------------------------------------------------
// Downloads

// Saves a response body to `path` (mode 0600). An existing target is only
// overwritten after a "y" to FILE_DOWNLOAD_INTERACTIVE_TIPS, unless YesFlag is
// set; YesFlag is cleared either way. Refusal prints FILE_DOWNLOAD_CANCELED_TIPS
// and succeeds without writing; success prints
// RESPONSE_FILE_DOWNLOAD_SUCCESS_TIPS with the target.
common::Result<> DownloadRspFileToLocal(std::string_view path, std::istream& body);

// folder/base-YYYYMMDDHHMMSS<ext> (an empty folder is the working folder).
// When that path exists the user is asked whether to overwrite it; any answer
// but "y" gives an empty path and no error. YesFlag is not consulted.
common::Result<std::string> GetDownloadPath(std::string_view dir, std::string_view base, std::string_view ext);

}  // namespace orvex::util
