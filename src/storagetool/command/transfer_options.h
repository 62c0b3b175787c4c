// The options of every command that moves object data, as one value: the
// engine settings they give are parsed straight into `settings`, the texts
// that need the configuration (-ps, -threshold) are resolved into it.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::command {

class ObjectFilter;
class RunReports;
struct FilterArgs;

struct TransferOptions {
  // Nothing typed: the counts and sizes are 0, left to the configuration.
  static transfer::TransferSettings untyped() {
    transfer::TransferSettings s;
    s.parallel = 0;
    s.partSize = s.bigfileThreshold = 0;
    return s;
  }
  // -p, -vlength, -vmd5, -vsha256, -cpd, -tempFileDir, -copy-metadata.
  transfer::TransferSettings settings = untyped();
  std::string partSize, threshold;  // -ps, -threshold as typed
  std::string arcDir;
  bool dryRun = false, update = false;
};

// -p against defaultParallels and -ps against defaultPartSize ("auto" or
// none: chosen by size; at most 5 GiB). False after printing "Error: The
// part size [%s] is not well-formed" or "Error: The default part size [%s]
// is in config file is less than 0".
bool resolveParts(TransferOptions& options);
// -threshold against defaultBigfileThreshold; false after printing its
// error.
bool resolveThreshold(TransferOptions& options);
// -arcDir ensured and normalised, then the checkpoint and temporary-file
// folders; false after printing the first failure.
bool resolveFolders(TransferOptions& options);

// "<home>/.vltutil_checkpoint" unless `typed`, with "upload", "download"
// and "copy" inside (0750). Error: "The specified checkpoint folder [%s] is
// a file, not a folder", the system's.
common::Result<std::string> ensureCheckpointDirectory(std::string_view typed);
// `typed`, else defaultTempFileDir, created 0750; empty means beside the
// target. Error: "The specified temp file folder [%s] is a file, not a
// folder".
common::Result<std::string> ensureTempFileDirectory(std::string_view typed);

// The whole resolution of a transfer run in the order its errors are
// told: -p and -ps, -threshold, -j (against defaultJobs), the object
// filter of `filters`, the folders. False after printing the first failure.
bool prepareTransferOptions(TransferOptions& options, int& jobs, ObjectFilter& filter, const FilterArgs& filters);

// The settings an engine of the run takes: `options.settings` with the
// request payer, the encoding type, the job pool's room and the
// configuration's values of the engines' keys.
transfer::TransferSettings engineSettings(const TransferOptions& options, const std::string& payer,
                                          const std::string& encodingType);

// What the parameter banner shows besides the resolved options.
struct TransferBanner {
  int jobs = 0;
  std::vector<std::string> excludes, includes;
  std::string timeRange, taskId, outDir;
  bool showOutputDir = false, showVerify = false, showArcDir = false, showTempFileDir = false;
};
void printTransferBanner(const TransferOptions& options, const TransferBanner& banner);
// The banner of a run with -j `jobs`, its filters and its reports' task id
// and output folder.
void printRunBanner(const TransferOptions& options, int jobs, const FilterArgs& filters, const RunReports& reports,
                    bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir);

}  // namespace orvex::storagetool::command
