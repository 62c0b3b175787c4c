// The client's own folders (the configuration folder, its key store and its
// log) must be the running user's and closed to everyone else, the way ssh
// treats ~/.ssh: in a folder another user owns or may write to, that user
// could read or swap the key store, or plant a link where the log is
// appended.
#pragma once

#include <string>

#include "common/errors.h"

namespace orvex::util {

// None when `path` is missing, is not a folder, or is a folder the running
// user owns (root's own folders pass too: root may change any file anyway)
// that neither its group nor others may write. Otherwise a "[USE_ERROR]"
// naming the folder and the mode to set: CONFIG_DIR_OWNER_ERROR or
// CONFIG_DIR_MODE_ERROR.
common::Result<> CheckPrivateFolder(const std::string& path);

// Only the owner half of CheckPrivateFolder, for a folder whose mode the
// caller sets itself.
common::Result<> CheckFolderOwner(const std::string& path);

}  // namespace orvex::util
