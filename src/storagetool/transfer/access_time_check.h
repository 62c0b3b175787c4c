// The folder-wide access-time rule of folder uploads (-at with
// accessTimeAccordingFolders on): the folder goes up only when every file
// below it was last accessed within the time range.
#pragma once

#include <string>

#include "storagetool/transfer/folder_filters.h"
#include "storagetool/transfer/sink.h"
#include "storagetool/transfer/transfer_error.h"

namespace orvex::storagetool::transfer {

// Walks `root` sequentially. With `followLinks` a link is judged by its
// target and a link to a folder is walked; a real folder already on the
// walk's path is a cycle. Error (logged at ERROR): "file access time not
// match time range" for the first file out of range, "get symbolic-link
// file [%s] real path failed", the cycle text.
Result<> walkAndCheckFileAccessTimes(const Sink& sink, const std::string& root, bool followLinks,
                                     const FolderFilters& filters);

// An access time as "2006-01-02 15:04:05.5 +0000 UTC": UTC, up to nine
// fractional digits without trailing zeros.
std::string formatAccessTime(const struct timespec& t);

}  // namespace orvex::storagetool::transfer
