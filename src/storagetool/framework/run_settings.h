// The configuration as one run reads it: every key the commands and the
// engines weigh, parsed once at the run's set-up, each with its fallback for
// an absent or malformed value. Nothing below the set-up reads the
// configuration by key.
#pragma once

#include <cstdint>
#include <string>

#include "storagetool/assist/times.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::framework {

struct RunSettings {
  // The counts an option falls back to when not typed: a number of at least
  // 1 (5 when not configured).
  int defaultJobs = 5;
  int defaultParallels = 5;
  // The queue a pool of jobs keeps (a negative or no value: 1000000).
  long jobsCacheCount = 1000000;
  // The part size of a transfer: "auto" or a size, checked where it is used.
  std::string defaultPartSize = "auto";
  // The big-file threshold as configured, checked (and logged) where used.
  std::string defaultBigfileThreshold;
  std::string defaultTempFileDir;
  // Retries of a failed request (a negative or no number: 3).
  int maxRetryCount = 3;
  int64_t rateLimitThreshold = 0;
  // Service statuses (400 to 499) that end a resumable task.
  std::string abortHttpStatusForResumableTasks;
  // Failures a batch takes before its abort rule applies; -1 for none.
  int64_t fastFailThreshold = -1;
  // The records of a run: the folder, how many old ones are kept, the size
  // a record grows to before it rolls over.
  std::string defaultOutputDirectory;
  int64_t recordBackups = 1024;
  int64_t recordMaxLogSize = 31457280;
  // The zone the logs and "Start at" times are written in.
  assist::FixedZone loggerZone;
  bool showProgressBar = false;
  bool showBytesForCopy = false;
  bool showStartTime = false;
  bool humanReadableFormat = false;
  bool skipCheckEmptyFolder = false;
  // The run has keys of its own (ak or sk).
  bool hasKeys = false;
  // The cross-region client (endpointCrr) reaches the run's own endpoint.
  bool crrOnSameEndpoint = true;
  // What every engine of the run weighs before any option: the retries,
  // the rate limit, the abort statuses, the switches and the buffers.
  transfer::TransferSettings engines;

  // share: the signature the run signs with ("v2", "v4" or "VLT").
  std::string signature = "v2";

  // batch: the log files archive packs (trimmed, as configured).
  std::string sdkLogPath, utilLogPath;

  // tool: the configuration file of the run (config writes it). Set by the
  // run's set-up: it is not a key of the file.
  std::string configFileUrl;
};

// The settings of `config`.
RunSettings ReadRunSettings(const ConfigMap& config);

}  // namespace orvex::storagetool::framework
