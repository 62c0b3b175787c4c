#include "storagetool/command/parallel_context_command.h"

#include <fmt/format.h>

#include "storagetool/command/task_options.h"

namespace orvex::storagetool::command {

void ParallelContextCommand::init() {
  RecursiveCommand::init();
  transferOptions = {};
}

bool ParallelContextCommand::prepareThresholdAndJobs() {
  if (!resolveThreshold(transferOptions)) return false;
  jobs = CountOrConfigured(jobs, "defaultJobs");
  return true;
}

bool ParallelContextCommand::prepareOptions() {
  if (!resolveParts(transferOptions) || !prepareThresholdAndJobs()) return false;
  if (!checkInclude() || !checkExclude() || !checkTimeRange()) return false;
  return resolveFolders(transferOptions);
}

void ParallelContextCommand::printParams(bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir) {
  printTransferBanner(transferOptions, {.jobs = jobs,
                                .excludes = excludes,
                                .includes = includes,
                                .timeRange = timeRange,
                                .taskId = taskId,
                                .outDir = outDir,
                                .showOutputDir = showOutputDir,
                                .showVerify = showVerify,
                                .showArcDir = showArcDir,
                                .showTempFileDir = showTempFileDir});
}

std::chrono::system_clock::time_point ParallelContextCommand::recordStartFuncForDownload() {
  return recordStartWithTitles("object size");
}

std::chrono::system_clock::time_point ParallelContextCommand::recordStartWithTitles(const std::string& sizeTitle) {
  const auto start = recordStart();
  succeedLogger->doRecord(fmt::format("[{}, {}, {}, {}, {}, {}, {}]", sizeTitle, "md5 value", "src --> dst",
                                      "cost(ms)", "status code", "success message", "request id"));
  failedLogger->doRecord(fmt::format("[{}, {}, {}, {}, {}, {}, {}]", sizeTitle, "src --> dst", "cost(ms)",
                                     "status code", "error code", "error message", "request id"));
  warningLogger->doRecord(fmt::format("[{}, {}, {}]", sizeTitle, "src --> dst", "warn message"));
  return start;
}

}  // namespace orvex::storagetool::command
