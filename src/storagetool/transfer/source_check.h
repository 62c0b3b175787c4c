// Whether a local source stayed as it was while it was uploaded.
#pragma once

#include <atomic>
#include <cstdint>

#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

// Only with checkSourceChange "true": the file (a link is followed, so a
// linked file is judged by its target) must still exist with the given size
// and modification second. Errors (kind SourceChanged): "Source file [%s]
// doesnot exist", "Source file [%s] changed"; either sets `abort` (when
// given) from 0 to 1.
Result<> checkSourceChangedForUpload(const LocalFile& file, std::atomic<int32_t>* abort);

// The size and whole modification second of `path` (a link is followed).
Result<LocalFile> statLocalFile(const std::string& path);

}  // namespace orvex::storagetool::transfer
