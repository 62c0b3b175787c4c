// What the delete phase after a folder upload (sync -delete, cp -r -u
// -delete) may delete: its refusals before anything moves, the local key
// set and the ordered list of stale keys.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/commands/transfers/transfer_args.h"

namespace orvex::storagetool::commands::transfers {

// The cap on local entries, remote keys and key sets.
inline constexpr int64_t maxSyncNumbers = 1000000;

// How the rules of -delete refuse: InvalidArgsError with "Error: " and
// `text` (escaped on a terminal).
std::unexpected<common::CliErrorType> refuseDelete(std::string_view text);

// Nothing is checked unless `del`. Otherwise the first broken rule prints
// its message and gives InvalidArgsError: "Error: --delete is only
// supported in upload mode", where the line must ask for them itself
// (`switchesTyped`: cp, while sync sets them) "Error: --delete must be used
// together with -u (--update)" and "Error: --delete must be used together
// with -r to upload folder", and for an existing folder source "Error:
// cannot open source directory: %s" or "Error: source is empty, --delete
// is not allowed".
common::Result<> checkDeletePrerequisites(bool switchesTyped, TransferMode mode, bool update, bool recursive,
                                          bool del, const std::string& source);

// Every entry below `folder`, files, folders and links alike; links are
// not followed. Stops at maxSyncNumbers + 1. Error: the walk's first.
common::Result<int64_t> countLocalFiles(const std::string& folder);

// Adds every parent folder key ("a/" and "a/b/" for "a/b/c.txt") of every
// file key, so folders that still hold files keep their folder objects.
void collectLocalDirKeys(std::set<std::string>& localKeys);

// The keys of files (not ending with "/"): the fence "no files matched for
// upload" counts these only, so a tree of empty folders cannot pass it.
int64_t countFileKeys(const std::set<std::string>& localKeys);

// Files before folders, deeper folders first, otherwise byte order.
void sortDeleteObjects(std::vector<std::string>& keys);

// The remote keys no local key stands for, in delete order.
std::vector<std::string> staleKeys(const std::set<std::string>& remoteKeys, const std::set<std::string>& localKeys);

}  // namespace orvex::storagetool::commands::transfers
