#include "storagetool/command/transfer_plan.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/engine_inputs.h"
#include "storagetool/command/object_filter.h"
#include "storagetool/command/run_reports.h"
#include "storagetool/command/task_options.h"
#include "storagetool/command/tool_log.h"

namespace orvex::storagetool::command {
namespace {

constexpr int64_t kDefaultPartSize = 9437184;
constexpr int64_t kMaxPartSize = 5368709120;

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// -ps: -1 for "auto", the configured size when none; nothing after
// printing why.
std::optional<int64_t> partSizeOf(const std::string& typed) {
  int64_t partSize = 0;
  if (typed == "auto") {
    partSize = -1;
  } else if (!typed.empty()) {
    auto n = assist::TranslateToInt64(typed);
    if (!n) {
      printLine(fmt::format("Error: The part size [{}] is not well-formed", typed));
      return std::nullopt;
    }
    partSize = *n;
  }
  if (partSize == 0 || (partSize < 0 && typed != "auto")) {
    const std::string configured = ConfigValue("defaultPartSize").empty() ? "auto" : ConfigValue("defaultPartSize");
    if (configured == "auto") {
      partSize = -1;
    } else if (auto n = assist::TranslateToInt64(configured); !n) {
      doLog(Level::INFO, fmt::format("The default part size [{}] in config file is not well-formed, will use [{}] instead",
                                     configured, kDefaultPartSize));
      partSize = kDefaultPartSize;
    } else if (*n <= 0) {
      printLine(fmt::format("Error: The default part size [{}] is in config file is less than 0", configured));
      return std::nullopt;
    } else {
      partSize = *n;
    }
  }
  return std::min(partSize, kMaxPartSize);
}

std::unexpected<common::CliErrorType> invalid() { return assist::FailNamed(common::ErrKind::InvalidArgs); }

// -arcDir ensured and normalised, then the checkpoint and temporary-file
// folders; nothing after printing the first failure.
common::Result<> planFolders(const TransferOptions& typed, TransferPlan& plan) {
  if (const std::string_view arc = common::TrimSpace(typed.arcDir); !arc.empty()) {
    plan.arcDir = assist::NormalizeFilePath(arc);
    if (auto r = assist::EnsureDirectory(plan.arcDir); !r) {
      printLine(fmt::format("Error: The archive dir is not valid, {}", r.error().Error()));
      return invalid();
    }
  }
  auto checkpoint = ensureCheckpointDirectory(typed.checkpointDir);
  if (!checkpoint) {
    printError(checkpoint.error());
    return invalid();
  }
  plan.engine.checkpointDir = *checkpoint;
  auto temp = ensureTempFileDirectory(typed.tempFileDir);
  if (!temp) {
    printError(temp.error());
    return invalid();
  }
  plan.engine.tempFileDir = *temp;
  return {};
}

// The threshold, the jobs and everything taken as typed.
common::Result<TransferPlan> planAsTyped(const TransferOptions& typed, const PlanInputs& inputs) {
  TransferPlan plan;
  transfer::TransferSettings& s = plan.engine;
  auto threshold = BigfileThreshold(typed.threshold);
  if (!threshold) {
    printError(threshold.error());
    return invalid();
  }
  s.bigfileThreshold = *threshold;
  s.parallel = typed.parallel;
  s.verifyLength = typed.verifyLength;
  s.verifyMd5 = typed.verifyMd5;
  s.verifySha256 = typed.verifySha256;
  s.copyMetadata = typed.copyMetadata;
  s.checkpointDir = typed.checkpointDir;
  s.tempFileDir = typed.tempFileDir;
  s.payer = inputs.payer;
  s.encodingType = inputs.encodingType;
  s.jobsCacheCount = JobsCacheCount();
  plan.engine = withConfiguration(std::move(plan.engine));
  plan.jobs = CountOrConfigured(inputs.jobs, "defaultJobs");
  plan.arcDir = typed.arcDir;
  plan.dryRun = typed.dryRun;
  plan.update = typed.update;
  return plan;
}

}  // namespace

common::Result<TransferPlan> planTransfer(const TransferOptions& typed, const PlanInputs& inputs) {
  auto partSize = partSizeOf(typed.partSize);
  if (!partSize) return invalid();
  auto plan = planAsTyped(typed, inputs);
  if (!plan) return plan;
  plan->engine.parallel = CountOrConfigured(typed.parallel, "defaultParallels");
  plan->engine.partSize = *partSize;
  if (inputs.filters) {
    ObjectFilter& filter = plan->filter;
    if (!filter.checkInclude(inputs.filters->includes) || !filter.checkExclude(inputs.filters->excludes) ||
        !filter.checkTimeRange(inputs.filters->timeRange)) {
      return invalid();
    }
  }
  plan->arcDir.clear();
  if (auto r = planFolders(typed, *plan); !r) return common::Fail(r.error());
  return plan;
}

common::Result<TransferPlan> planComparison(const TransferOptions& typed, const PlanInputs& inputs) {
  return planAsTyped(typed, inputs);
}

common::Result<std::string> ensureCheckpointDirectory(std::string_view typed) {
  std::string folder(common::TrimSpace(typed));
  if (folder.empty()) {
    auto home = assist::Home();
    if (!home) return common::Fail(home.error());
    folder = *home + "/.vltutil_checkpoint";
  }
  const std::string checkpointDir = assist::NormalizeFilePath(folder);
  if (isFile(checkpointDir)) {
    return common::Fail(common::CliErrorType{
        fmt::format("The specified checkpoint folder [{}] is a file, not a folder", checkpointDir)});
  }
  for (const char* kind : {"/upload", "/download", "/copy"}) {
    if (auto r = assist::MkdirAll(checkpointDir + kind, 0750); !r) return common::Fail(r.error());
  }
  return checkpointDir;
}

common::Result<std::string> ensureTempFileDirectory(std::string_view typed) {
  std::string folder(common::TrimSpace(typed));
  if (folder.empty()) folder = std::string(common::TrimSpace(ConfigValue("defaultTempFileDir")));
  if (folder.empty()) return std::string();
  const std::string tempFileDir = assist::NormalizeFilePath(folder);
  if (isFile(tempFileDir)) {
    return common::Fail(common::CliErrorType{
        fmt::format("The specified temp file folder [{}] is a file, not a folder", tempFileDir)});
  }
  if (auto r = assist::MkdirAll(tempFileDir, 0750); !r) return common::Fail(r.error());
  return tempFileDir;
}

void printTransferBanner(const TransferPlan& plan, const TransferBanner& b) {
  const transfer::TransferSettings& s = plan.engine;
  printLine("");
  printLine(fmt::format("{:<15}{:<20}{:<15}{:<20}", "Parallel:", s.parallel, "Jobs:", plan.jobs));
  printLine(fmt::format("{:<15}{:<20}{:<15}{:<20}", "Threshold:", assist::NormalizeBytes(s.bigfileThreshold, "B"),
                        "PartSize:", s.partSize <= 0 ? "auto" : assist::NormalizeBytes(s.partSize, "B")));
  if (b.showVerify) {
    printLine(fmt::format("{:<15}{:<20}{:<15}{:<20}", "VerifyLength:", s.verifyLength,
                          s.verifySha256 ? "VerifySha256:" : "VerifyMd5:", s.verifySha256 ? s.verifySha256 : s.verifyMd5));
  }
  if (!b.excludes.empty()) printLine(fmt::format("{:<15}{:<30}", "Exclude:", common::Join(b.excludes, ",")));
  if (!b.includes.empty()) printLine(fmt::format("{:<15}{:<30}", "Include:", common::Join(b.includes, ",")));
  if (!b.timeRange.empty()) printLine(fmt::format("{:<15}{:<30}", "TimeRange:", b.timeRange));
  printLine(fmt::format("{}{:<30}", "CheckpointDir: ", s.checkpointDir));
  if (!b.taskId.empty()) printLine(fmt::format("\nTask id: {}", b.taskId));
  if (b.showOutputDir) printLine(fmt::format("{}{:<30}", "OutputDir: ", b.outDir));
  if (b.showTempFileDir) printLine(fmt::format("{}{:<30}", "TempFileDir: ", s.tempFileDir));
  if (b.showArcDir && !plan.arcDir.empty()) printLine(fmt::format("{}{:<30}", "ArcDir: ", plan.arcDir));
  printLine("");
}

void printRunBanner(const TransferPlan& plan, const FilterArgs& filters, const RunReports& reports, bool showOutputDir,
                    bool showVerify, bool showArcDir, bool showTempFileDir) {
  printTransferBanner(plan, {.excludes = filters.excludes,
                             .includes = filters.includes,
                             .timeRange = filters.timeRange,
                             .taskId = reports.taskId,
                             .outDir = reports.outDir,
                             .showOutputDir = showOutputDir,
                             .showVerify = showVerify,
                             .showArcDir = showArcDir,
                             .showTempFileDir = showTempFileDir});
}

}  // namespace orvex::storagetool::command
