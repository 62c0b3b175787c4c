// The deletes of the delete phase: chunks of 1000 keys, one batch request
// each on a pool of workers, repeated on passing failures, every key's
// outcome recorded in the list file and the progress counters.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "storagetool/commands/transfers/delete_list_file.h"
#include "storagetool/framework/clock.h"
#include "storagetool/progress/bar.h"
#include "vltclient/client.h"

namespace orvex::storagetool::commands::transfers {

inline constexpr size_t kDeleteChunk = 1000;

struct BatchDeleteOptions {
  std::string encodingType;  // "url" for url-encoded keys
  int jobs = 0;              // below 1: defaultJobs
  std::string payer;
  // The pause before repeat `n` (from 0); tests shorten it.
  std::function<void(int n)> sleepBeforeRetry;
  progress::Context* counters = nullptr;  // the run's, which every outcome adds to
  // The run's settings: the jobs -j falls back to, the repeats of a
  // request, the queue of the pool; and the clock that times each request.
  int defaultJobs = 5;
  int maxRetryCount = 3;
  long jobsCacheCount = 1000000;
  const framework::Clock* clock = &framework::SystemClock();
};

// Deletes `keys` (their order kept within and across chunks); key i's
// outcome goes to record i of `list`. A request is repeated up to
// `maxRetryCount` times, never after a 4xx other than 408. Error: the first
// chunk that failed for good.
vltclient::Result<void> executeBatchDelete(vltclient::VltClient& client, const std::string& bucket,
                                           const std::vector<std::string>& keys, DeleteListFile& list,
                                           const BatchDeleteOptions& options, progress::SingleBarChan& bar);

// File-system buckets: the files first, then the folders one chunk after
// the other in list order (deeper first); no folder is deleted when a file
// chunk failed. No encoding type is sent. REQUIRES: `keys` in the order
// of sortDeleteObjects.
vltclient::Result<void> executePosixBatchDelete(vltclient::VltClient& client, const std::string& bucket,
                                                const std::vector<std::string>& keys, DeleteListFile& list,
                                                const BatchDeleteOptions& options, progress::SingleBarChan& bar);

}  // namespace orvex::storagetool::commands::transfers
