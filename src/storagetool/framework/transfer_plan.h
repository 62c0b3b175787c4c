// The options of every command that moves object data as typed, and the
// plan a run makes of them with the configuration, once, before its first
// transfer: the settings every engine of the run takes, the jobs, the
// filters and the folders. The part-size rule lives here and nowhere else.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/run_settings.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::framework {

class Console;
class RunReports;

// As typed: 0 and empty leave a value to the configuration.
struct TransferOptions {
  int parallel = 0;                                                    // -p
  std::string partSize, threshold;                                     // -ps, -threshold
  bool verifyLength = false, verifyMd5 = false, verifySha256 = false;  // -vlength, -vmd5, -vsha256
  bool copyMetadata = false;                                           // -copy-metadata
  std::string checkpointDir, tempFileDir, arcDir;                      // -cpd, -tempFileDir, -arcDir
  bool dryRun = false, update = false;                                 // -dryRun, -u
};

// What the run decided.
struct TransferPlan {
  // What every engine of the run is built with: the parts, the part size
  // (-1: chosen by size), the threshold, the checks, the checkpoint and
  // temporary-file folders, the payer and the configured switches.
  transfer::TransferSettings engine;
  int jobs = 1;
  ObjectFilter filter;
  std::string arcDir;  // ensured and normalised; empty without -arcDir
  bool dryRun = false, update = false;
};

// What the plan weighs besides the typed transfer options.
struct PlanInputs {
  int jobs = 0;  // -j; 0: defaultJobs
  std::string payer, encodingType;
  // Checked into the plan's filter after -j; none when null.
  const FilterArgs* filters = nullptr;
};

// The whole plan over the run's `configured` settings. Errors
// (InvalidArgsError with the refusal's text), in this order: -ps ("Error:
// The part size [%s] is not well-formed", "Error: The default part size
// [%s] is in config file is less than 0"), -threshold, the filters,
// -arcDir ("Error: The archive dir is not valid, %s"), the checkpoint and
// temporary-file folders.
common::Result<TransferPlan> planTransfer(const TransferOptions& typed, const PlanInputs& inputs,
                                          const RunSettings& configured);
// The plan of a run that moves no data (check): only -threshold and -j
// are weighed, the rest is as typed. Error: the threshold's.
common::Result<TransferPlan> planComparison(const TransferOptions& typed, const PlanInputs& inputs,
                                            const RunSettings& configured);

// "<home>/.vltutil_checkpoint" unless `typed`, with "upload", "download"
// and "copy" inside (0750). Error: "The specified checkpoint folder [%s] is
// a file, not a folder", the system's.
common::Result<std::string> ensureCheckpointDirectory(std::string_view typed);
// `typed`, else `configured` (defaultTempFileDir), created 0750; empty
// means beside the target. Error: "The specified temp file folder [%s] is a
// file, not a folder".
common::Result<std::string> ensureTempFileDirectory(std::string_view typed, std::string_view configured);

// What the parameter banner shows besides the plan.
struct TransferBanner {
  std::vector<std::string> excludes, includes;
  std::string timeRange, taskId, outDir;
  bool showOutputDir = false, showVerify = false, showArcDir = false, showTempFileDir = false;
};
void printTransferBanner(Console& console, const TransferPlan& plan, const TransferBanner& banner);
// The banner of a run with its filters and its reports' task id and output
// folder.
void printRunBanner(Console& console, const TransferPlan& plan, const FilterArgs& filters, const RunReports& reports,
                    bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir);

}  // namespace orvex::storagetool::framework
