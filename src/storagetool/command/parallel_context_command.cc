#include "storagetool/command/parallel_context_command.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <chrono>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/engine_inputs.h"
#include "storagetool/command/task_options.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {
namespace {

constexpr int64_t kDefaultPartSize = 9437184;
constexpr int64_t kMaxPartSize = 5368709120;
bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

void ParallelContextCommand::init() {
  RecursiveCommand::init();
  partSize = bigfileThreshold = 0;
}

bool ParallelContextCommand::preparePartSize() {
  if (partSizeStr == "auto") {
    partSize = -1;
  } else if (!partSizeStr.empty()) {
    auto n = assist::TranslateToInt64(partSizeStr);
    if (!n) {
      printLine(fmt::format("Error: The part size [{}] is not well-formed", partSizeStr));
      return false;
    }
    partSize = *n;
  }
  if (partSize == 0 || (partSize < 0 && partSizeStr != "auto")) {
    const std::string configured = ConfigValue("defaultPartSize").empty() ? "auto" : ConfigValue("defaultPartSize");
    if (configured == "auto") {
      partSize = -1;
    } else if (auto n = assist::TranslateToInt64(configured); !n) {
      doLog(Level::INFO, fmt::format("The default part size [{}] in config file is not well-formed, will use [{}] instead",
                                     configured, kDefaultPartSize));
      partSize = kDefaultPartSize;
    } else if (*n <= 0) {
      printLine(fmt::format("Error: The default part size [{}] is in config file is less than 0", configured));
      return false;
    } else {
      partSize = *n;
    }
  }
  if (partSize > kMaxPartSize) partSize = kMaxPartSize;
  return true;
}

transfer::TransferSettings ParallelContextCommand::transferSettings() const {
  transfer::TransferSettings s;
  s.partSize = partSize;
  s.parallel = parallel;
  s.bigfileThreshold = bigfileThreshold;
  s.verifyMd5 = verifyMd5;
  s.verifySha256 = verifySha256;
  s.verifyLength = verifyLength;
  s.checkpointDir = checkpointDir;
  s.tempFileDir = tempFileDir;
  s.jobsCacheCount = JobsCacheCount();
  return withConfiguration(std::move(s));
}

bool ParallelContextCommand::prepareThresholdAndJobs() {
  auto threshold = BigfileThreshold(bigfileThresholdStr);
  if (!threshold) {
    printError(threshold.error());
    return false;
  }
  bigfileThreshold = *threshold;
  jobs = CountOrConfigured(jobs, "defaultJobs");
  return true;
}

bool ParallelContextCommand::prepareOptions() {
  parallel = CountOrConfigured(parallel, "defaultParallels");
  if (!preparePartSize() || !prepareThresholdAndJobs()) return false;
  if (!checkInclude() || !checkExclude() || !checkTimeRange()) return false;
  if (const std::string_view arc = common::TrimSpace(arcDir); !arc.empty()) {
    arcDir = assist::NormalizeFilePath(arc);
    if (auto r = assist::EnsureDirectory(arcDir); !r) {
      printLine(fmt::format("Error: The archive dir is not valid, {}", r.error().Error()));
      return false;
    }
  }
  for (auto ensure : {&ParallelContextCommand::ensureCheckpointDirectory,
                      &ParallelContextCommand::ensureTempFileDirectory}) {
    if (auto r = (this->*ensure)(); !r) {
      printError(r.error());
      return false;
    }
  }
  return true;
}

common::Result<> ParallelContextCommand::ensureCheckpointDirectory() {
  std::string folder(common::TrimSpace(checkpointDir));
  if (folder.empty()) {
    auto home = assist::Home();
    if (!home) return common::Fail(home.error());
    folder = *home + "/.vltutil_checkpoint";
  }
  checkpointDir = assist::NormalizeFilePath(folder);
  if (isFile(checkpointDir)) {
    return common::Fail(common::CliErrorType{
        fmt::format("The specified checkpoint folder [{}] is a file, not a folder", checkpointDir)});
  }
  for (const char* kind : {"/upload", "/download", "/copy"}) {
    if (auto r = assist::MkdirAll(checkpointDir + kind, 0750); !r) return r;
  }
  return {};
}

common::Result<> ParallelContextCommand::ensureTempFileDirectory() {
  std::string folder(common::TrimSpace(tempFileDir));
  if (folder.empty()) folder = std::string(common::TrimSpace(ConfigValue("defaultTempFileDir")));
  if (folder.empty()) {
    tempFileDir.clear();
    return {};
  }
  tempFileDir = assist::NormalizeFilePath(folder);
  if (isFile(tempFileDir)) {
    return common::Fail(common::CliErrorType{
        fmt::format("The specified temp file folder [{}] is a file, not a folder", tempFileDir)});
  }
  return assist::MkdirAll(tempFileDir, 0750);
}

void ParallelContextCommand::printParams(bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir) {
  printLine("");
  printLine(fmt::format("{:<15}{:<20}{:<15}{:<20}", "Parallel:", parallel, "Jobs:", jobs));
  printLine(fmt::format("{:<15}{:<20}{:<15}{:<20}", "Threshold:", assist::NormalizeBytes(bigfileThreshold, "B"),
                        "PartSize:", partSize <= 0 ? "auto" : assist::NormalizeBytes(partSize, "B")));
  if (showVerify) {
    printLine(fmt::format("{:<15}{:<20}{:<15}{:<20}", "VerifyLength:", verifyLength,
                          verifySha256 ? "VerifySha256:" : "VerifyMd5:", verifySha256 ? verifySha256 : verifyMd5));
  }
  if (!excludes.empty()) printLine(fmt::format("{:<15}{:<30}", "Exclude:", common::Join(excludes, ",")));
  if (!includes.empty()) printLine(fmt::format("{:<15}{:<30}", "Include:", common::Join(includes, ",")));
  if (!timeRange.empty()) printLine(fmt::format("{:<15}{:<30}", "TimeRange:", timeRange));
  printLine(fmt::format("{}{:<30}", "CheckpointDir: ", checkpointDir));
  if (!taskId.empty()) printLine(fmt::format("\nTask id: {}", taskId));
  if (showOutputDir) printLine(fmt::format("{}{:<30}", "OutputDir: ", outDir));
  if (showTempFileDir) printLine(fmt::format("{}{:<30}", "TempFileDir: ", tempFileDir));
  if (showArcDir && !arcDir.empty()) printLine(fmt::format("{}{:<30}", "ArcDir: ", arcDir));
  printLine("");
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

int ParallelContextCommand::handleExecResultTransAction(int result, int64_t size, int64_t requests) {
  auto& c = runCounters;
  c.FinishedCount += 1;
  if (result == 2) {
    c.SkipCount += 1;
    return result;
  }
  if (result == 1) {
    c.SucceedCount += 1;
    if (requests > 0 && size > 0) c.SucceedStream += size;
  } else {
    c.FailedCount += 1;
  }
  if (requests > 0) c.Transaction += requests;
  return result;
}

void ParallelContextCommand::recordCost(int64_t cost) {
  totalCost += cost;
  for (int64_t seen = maxCost.load(); cost > seen && !maxCost.compare_exchange_weak(seen, cost);) {
  }
  for (int64_t seen = minCost.load(); cost < seen && !minCost.compare_exchange_weak(seen, cost);) {
  }
}

}  // namespace orvex::storagetool::command
