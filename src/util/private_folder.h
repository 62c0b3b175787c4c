// The client's own folders (the configuration folder, its key store and its
// log) must be the running user's and closed to everyone else, the way ssh
// treats ~/.ssh: in a folder another user owns or may write to, that user
// could read or swap the key store, or plant a link where the log is
// appended.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "common/errors.h"

namespace orvex::util {

// How another user could change a file or folder: they own it, or its group
// or others may write to it (`mode` is its permission bits, "0777").
struct ForeignAccess {
  enum class Kind { Owner, Mode };
  Kind kind;
  std::string mode;
};

// None for an entry the running user owns (root's own pass too: root may
// change any file anyway) that neither its group nor others may write.
std::optional<ForeignAccess> FindForeignAccess(const struct stat& st);

// None when `path` is missing, is not a folder, or passes FindForeignAccess.
// Otherwise a "[USE_ERROR]" naming the folder and the mode to set:
// CONFIG_DIR_OWNER_ERROR or CONFIG_DIR_MODE_ERROR.
common::Result<> CheckPrivateFolder(const std::string& path);

// Only the owner half of CheckPrivateFolder, for a folder whose mode the
// caller sets itself.
common::Result<> CheckFolderOwner(const std::string& path);

}  // namespace orvex::util
