// The temporary file of a single-request download. Its name is derived from
// the target, so a later run of the same target takes over the file a killed
// run left instead of leaving it behind for good.
#pragma once

#include <optional>
#include <string>

#include "storagetool/transfer/download_files.h"

namespace orvex::storagetool::transfer {

// "<folder>/<36-character id of the target>.vlt.temp", absolute: in `folder`
// when not empty, else beside `target`.
std::string temporaryPathOfTarget(const std::string& target, const std::string& folder);

// The temporary file, held against other runs (an open-file-description
// lock, released when the holder ends, a kill included) for as long as the
// claim lives.
class ClaimedTemporary {
 public:
  ClaimedTemporary(ClaimedTemporary&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }
  ClaimedTemporary(const ClaimedTemporary&) = delete;
  ~ClaimedTemporary();
  const std::string& path() const { return path_; }
  // The file, open for writing, emptied.
  Result<OpenedFile> open() const;

  // The file of temporaryPathOfTarget, created (0600, exclusively) or taken
  // over from a run that is gone (emptied first) when isReusableTemporary.
  // While a live run holds it, or where it is anything else (a file another
  // user planted, a link), a fresh file with a random name is made instead.
  // Errors: those of OpenedFile::Create.
  static Result<ClaimedTemporary> claim(const std::string& target, const std::string& folder);

 private:
  ClaimedTemporary(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;  // holds the lock; -1 for a file of a random name
  std::string path_;
};

// A file with no name yet (O_TMPFILE) in the target's folder, named only once
// it is whole: the folder is changed once per download (the link) instead of
// twice (the create, the rename), which is what many small downloads into one
// folder wait on. A run killed while writing leaves nothing behind; one killed
// while replacing a file at the target leaves the whole file under the name
// of temporaryPathOfTarget, which the next run of that target takes over.
class UnnamedTemporary {
 public:
  UnnamedTemporary(UnnamedTemporary&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }
  UnnamedTemporary(const UnnamedTemporary&) = delete;
  ~UnnamedTemporary();
  // The file's name in messages: the one a named temporary file would have.
  const std::string& path() const { return path_; }
  // Where the file's status can be read while it has no name.
  std::string statusPath() const;
  // The file for writing, through its own descriptor (closing the writer
  // keeps the file).
  Result<OpenedFile> open() const;
  // Names the file `target`: linked where nothing is; a device there is
  // written with the file's bytes in place; else (where the file there may
  // be replaced, as placeOntoTarget decides) linked to path(), a random name
  // when something else is there, and renamed onto the target.
  Result<> placeOnto(const TransferSettings& settings, const Sink& sink, const std::string& target) const;
  // The step of placeOnto before the rename onto a file there: the file
  // linked under path() (a random name when something is there), held
  // against other runs as a claimed file is; the name.
  Result<std::string> nameAsClaimed(const std::string& target) const;

  // None with a temporary folder, where the system makes no such files (or
  // has no /proc to name them by), where the folder is missing (unless
  // `makeFolder`: then it is made first, as a named file's would be), or
  // where a file sits at the derived temporary name (ClaimedTemporary takes
  // it over).
  static std::optional<UnnamedTemporary> create(const std::string& target, const std::string& folder,
                                                bool makeFolder = false);

 private:
  UnnamedTemporary(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // linkat(2) of the file to `name`: 0, or -1 with errno.
  int linkTo(const std::string& name) const;
  Result<> writeIntoDevice(const std::string& target) const;
  int fd_;
  std::string path_;
};

}  // namespace orvex::storagetool::transfer
