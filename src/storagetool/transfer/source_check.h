// Whether a local source stayed as it was while it was uploaded.
#pragma once

#include <atomic>
#include <cstdint>

#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

// The file (a link is followed, so a linked file is judged by its target)
// must still exist with the given size and modification second. Errors
// (kind SourceChanged): "Source file [%s] doesnot exist", "Source file [%s]
// changed"; either sets `abort` (when given) from 0 to 1.
Result<> checkSourceUnchanged(const LocalFile& file, std::atomic<int32_t>* abort);

// checkSourceUnchanged, only with checkSourceChange "true".
Result<> checkSourceChangedForUpload(const TransferSettings& settings, const LocalFile& file,
                                     std::atomic<int32_t>* abort);

// "Source file [%s] changed", kind SourceChanged.
TransferError sourceFileChanged(const std::string& path);

// What an upload reads must be a regular file (a link is judged by its
// target): a FIFO, a device or a socket would block the open, never end, or
// go up as an empty object. Checked before anything is opened. Errors: "The
// source is not a file", the system's when the path cannot be examined.
Result<> requireRegularFile(const std::string& path);

// The size and whole modification second of `path` (a link is followed).
Result<LocalFile> statLocalFile(const std::string& path);

}  // namespace orvex::storagetool::transfer
