// The folder walk of `archive`: log files handed, still open, to a pool of
// one worker that writes them into the zip one entry at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "storagetool/concurrent/pool.h"
#include "storagetool/progress/bar.h"
#include "storagetool/progress/context.h"
#include "util/zip_writer.h"

namespace orvex::storagetool::commands::batch {

// What one walk shares between the command's task and the pool's worker.
// Only the worker touches `zip`; `items` counts every folder entered and
// every file handed over. Each packed file and each walked folder adds one
// to the run's succeed and finished counters and one bar step; a file that
// fails to pack adds one to the run's failed counter.
struct ArchiveWalk {
  util::ZipWriter& zip;
  concurrent::Pool& pool;
  progress::SingleBarChan& bar;
  progress::Context& counters;
  std::string pattern;
  std::atomic<int64_t> items{0};
};

// `path`: a folder is walked (doCompressFolder; a link to one only at the
// top, where `prefix` is empty), a file whose name holds the pattern is
// handed to the pool under `prefix`, and the worker opens and packs it;
// other files are left alone. Each counts in `items`; one that cannot be
// packed (gone, unreadable, not a regular file) or a folder that cannot be
// listed adds one to the shared failed counter, so the run is incomplete.
void doCompress(const std::string& path, const std::string& prefix, ArchiveWalk& walk);

// Walks the open folder `fd` at `path`: its entries get the prefix of the
// folder's name (behind `prefix` and "/" when not empty); sub-folders and
// files whose names hold the pattern go to doCompress in name order. False
// when the folder could not be listed whole.
bool doCompressFolder(int fd, const std::string& path, const std::string& prefix, ArchiveWalk& walk);

}  // namespace orvex::storagetool::commands::batch
