// The exclusive whole-file lock between processes, and whole-file reads and
// replacements under it.
//
// The lock is an fcntl write lock on bytes [0, 2^32) of the file itself
// (a read lock where the file can only be opened for reading). A replacement
// never writes into the locked file: it writes a temporary file beside it and
// renames it over the path while holding the lock on the old file, so a
// reader sees either the old or the new content, never a torn one. Because the
// path then names a new file, every locker checks after taking the lock that
// its file is still the one the path names, and otherwise starts again on the
// new file; so readers and writers of one path are serialised. fcntl locks
// belong to the process: they do not exclude threads of one process.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::util {

// Byte range of the whole-file lock: offset 0, 4,294,967,296 bytes.
inline constexpr long long kWholeFileLockLength = 1LL << 32;
// Size cap of a metadata cache file read (inclusive).
inline constexpr long long kMetadataFileMaxSize = 5 * 1024 * 1024;

// Takes the lock on the open file `fd` (write lock when the file is open for
// writing, else read lock), waiting without limit; a refusal other than a held
// lock is retried every 100 ms, except a file system without locks, which
// gives the plain error "file lock is not supported".
common::Result<> GetFileLock(int fd);

// Releases it; failure gives the plain error "failed to unlock metadata file".
common::Result<> ReleaseFileLock(int fd);

// Reads the whole file under the lock. Failures are plain errors carrying the
// translated cause (HandleOpenOrReadAfterOsStatErr). A failed release is only
// traced (RELEASE_FILE_LOCK_ERROR).
common::Result<std::string> ReadFileWithLock(std::string_view path);

// Replaces the whole file under the lock (mode 0600; created when missing).
// On failure the old content stays whole. Failures are plain errors: opening
// with the HandleOpenFileOrWriteFileByNoStatError text, writing with the
// HandleWriteOrCopyToOpenFileByNoStatError text.
common::Result<> WriteFileWithLock(std::string_view path, std::string_view bytes);

// ReadFileWithLock behind the 5 MiB cap: a file that cannot be looked up gives
// the HandleStatErr text, one that is not a regular file NOT_REGULAR_FILE_ERROR,
// a larger one FILE_OVERSIZE_ERROR (plain errors).
common::Result<std::string> ReadMetadataFileWithLock(std::string_view path);

}  // namespace orvex::util
