// The local side of downloads: temporary files beside the target, the
// copy of a reply body into a file region, and the final rename.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "storagetool/assist/digests.h"
#include "storagetool/progress/bar.h"
#include "storagetool/ratelimit/rate_limiter.h"
#include "storagetool/transfer/engine.h"
#include "storagetool/transfer/transfer_error.h"
#include "vltclient/body_reader.h"

namespace orvex::storagetool::transfer {

// A character or block device: written into, never replaced.
bool isDeviceTarget(const std::string& path);

// "<folder>/<uuid>.vlt.temp", absolute: in `folder` when not empty, else
// beside `target`.
std::string temporaryPathFor(const std::string& target, const std::string& folder);

// Whether `path` may be the temporary file of a download to `target`: a
// "*.vlt.temp" name, in the normal form temporaryPathFor gives, directly
// beside the target or in `folder` (the -tempFileDir, when not empty). A
// checkpoint naming any other file is not ours to write into, rename or
// remove.
bool isTemporaryPathFor(const std::string& path, const std::string& target, const std::string& folder);

// Whether a temporary file found on disk may be written into again: a plain
// file of the running user with one link and no permission beyond 0600.
// Anything else (a file planted in a shared folder, a hard link put in its
// place) would hand the download to someone else.
bool isReusableTemporary(const struct stat& st);
// The same for the file at `path`, its link not followed.
bool isReusableTemporaryPath(const std::string& path);
// Whether `path` is a plain file of the running user (links not followed).
bool isOwnFile(const std::string& path);

// An open file, closed on destruction.
class OpenedFile {
 public:
  // Error: "Cannot create the parent folder [%s] due to a same file exits",
  // the system's.
  static Result<OpenedFile> Create(const std::string& path);     // new only (O_EXCL), 0600, parents made
  // Existing, not truncated; written in sequence when it is a device.
  static Result<OpenedFile> OpenWrite(const std::string& path);
  // An existing temporary file, not truncated, when isReusableTemporary;
  // else the error "The temp file [%s] is not a private file of this user".
  static Result<OpenedFile> OpenTemporary(const std::string& path);
  // Takes over `fd`, open for writing on `path`.
  static OpenedFile Adopt(int fd, std::string path) { return OpenedFile(fd, std::move(path)); }
  // Writes through `fd`, which its owner keeps open: Close only flushes.
  static OpenedFile Borrow(int fd, std::string path) {
    OpenedFile file(fd, std::move(path));
    file.owned_ = false;
    return file;
  }
  OpenedFile(OpenedFile&& other) noexcept
      : fd_(other.fd_), path_(std::move(other.path_)), device_(other.device_), owned_(other.owned_) {
    other.fd_ = -1;
  }
  OpenedFile(const OpenedFile&) = delete;
  ~OpenedFile();
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // A character or block device (OpenWrite only): no offsets.
  bool device() const { return device_; }
  // Flushes to disk when `fsync` (fsyncForDownload), then closes (a
  // borrowed descriptor stays open).
  Result<> Close(bool fsync);

 private:
  OpenedFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
  bool device_ = false;
  bool owned_ = true;
};

// Flushes the file to disk (fsyncForDownload); a file that cannot be synced
// (EINVAL) counts as done.
Result<> syncFile(const OpenedFile& file);

// Writes n bytes at `offset` of `fd` (a device: where it stands), all of
// them. Error: the system's, or "Write to file [%s] failed, expect [%d],
// actual [%d]".
Result<> writeAt(int fd, const std::string& path, const char* data, size_t n, int64_t offset, bool device);

// What copying a body did: bytes read, and whether a failure may be retried.
struct CopyResult {
  int64_t read = 0;
  bool retry = false;
  std::optional<TransferError> error;
};

// The writer's buffer of downloads: writeBufferIoSize, 4096 when it is not
// positive.
size_t writeBufferSize(const TransferSettings& settings);

// Copies the body into `file` from `offset` on (a device: from where it
// stands) through a writeBufferIoSize writer, the body read straight into
// its buffer, feeding `digest`, the bar and the run's `counters`. A body
// longer than `limit` bytes fails (retry allowed) without writing past the
// limit; read failures may be retried, write failures not.
CopyResult copyBodyInto(const TransferSettings& settings, progress::Context& counters, vltclient::BodyReader& body,
                        const OpenedFile& file, int64_t offset, int64_t limit, assist::Digest* digest,
                        progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter);

// The mode of a downloaded file: 0640 less the process's umask.
mode_t downloadedFileMode();

// An existing target that may not be written is kept unless
// forceOverwriteForDownload is on: the system's error.
Result<> mayReplaceTarget(const TransferSettings& settings, const std::string& target);

// Moves the verified temporary file onto the target: one rename beside it
// (the file first given a downloaded file's mode, 0640 less the umask);
// from another folder it is first copied to a temporary file beside the
// target. An existing target that may not be written fails unless
// forceOverwriteForDownload is on. On failure the target is untouched.
Result<> placeOntoTarget(const TransferSettings& settings, const Sink& sink, const std::string& temporary,
                         const std::string& target);

// Removes a file; a failure is only logged.
void removeQuietly(const Sink& sink, const std::string& path);

}  // namespace orvex::storagetool::transfer
