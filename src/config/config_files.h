// File access of the configuration store: whole reads behind a size cap with
// the failure kind kept for the caller's message, and whole-file replacement
// (temporary file in the same folder, then rename) with an explicit mode.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "common/errors.h"

namespace orvex::config {

// Longest configuration file read: 5 MiB.
inline constexpr std::uintmax_t kMaxConfigFileSize = 5242880;

enum class ReadFailure {
  StatDenied,   // the status query was refused
  StatMissing,  // no such file
  StatOther,    // any other status failure
  Oversize,     // larger than the cap
  ReadFailed,   // open or read failed after the status query
  NotRegular,   // a folder, pipe, device or socket: never opened
};

struct FileReadError {
  ReadFailure kind;
  std::error_code ec;
};

// The whole content of `path` when it is a regular file of at most `cap`
// bytes. Nothing that is not a regular file is read, so a pipe planted at the
// path cannot hold the run up.
std::expected<std::string, FileReadError> ReadWholeFile(const std::string& path,
                                                        std::uintmax_t cap = kMaxConfigFileSize);

// Replaces `path` whole with `bytes`, the file getting `mode` whatever the
// umask. A failure (the plain error's text is the translated cause) leaves
// the old file untouched. A file-size limit makes the write fail instead of
// ending the process. Refused: a path that leads to something other than a
// regular file, and `bytes` longer than kMaxConfigFileSize (no store is
// written that its reader would then refuse).
common::Result<void> WriteWholeFile(const std::string& path, std::string_view bytes, mode_t mode);

// While alive, a write beyond the file-size limit fails with EFBIG instead of
// ending the process with SIGXFSZ, so a half-done step can still be undone.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal();
  ~IgnoreFileSizeSignal();
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  struct ::sigaction prev_{};
};

// While alive, SIGINT, SIGTERM, SIGHUP and SIGQUIT wait: one that comes
// meanwhile is raised again when the holder ends, so a change of several
// files is never cut in the middle.
class HoldInterrupts {
 public:
  HoldInterrupts();
  ~HoldInterrupts();
  HoldInterrupts(const HoldInterrupts&) = delete;
  HoldInterrupts& operator=(const HoldInterrupts&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  struct ::sigaction prev_[std::size(kSignals)]{};
};

// Creates `path` (one level) with mode 0700 whatever the umask; an existing
// folder is only given that mode, and refused when another user owns it.
common::Result<void> MakePrivateDir(const std::string& path);

// The plain error for a store path that leads to something other than a
// regular file (NOT_REGULAR_FILE_ERROR), or none; a missing path is none.
common::Result<void> CheckRegularOrMissing(const std::string& path);

// Existence by a status query (a failure other than absence counts as existing).
bool PathExists(const std::string& path);

}  // namespace orvex::config
