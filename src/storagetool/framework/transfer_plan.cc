/*
 * Turns typed options and configured settings into the plan of a run, and prints that plan as a
 * banner. planAsTyped is the common base: it resolves the threshold and the jobs and copies the
 * rest. planComparison stops there, while planTransfer also settles the part size, the parallel
 * count, the filters and the folders. Checks that touch no disk come before the folders are made,
 * so a refused size or filter leaves no new folder behind.
 */
#include "storagetool/framework/transfer_plan.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::framework {
namespace {

constexpr int64_t kDefaultPartSize = 9437184;
constexpr int64_t kMaxPartSize = 5368709120;

// True for whatever exists and is no directory. A missing path gives false, so the callers go on
// to create it.
bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

constexpr int64_t kDefaultThreshold = 52428800;

// Both overloads give a refusal the InvalidArgs kind and its printed wording, so the callers below
// pass plain texts or errors without the "Error: " prefix.
std::unexpected<common::CliErrorType> invalid(std::string text) {
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(text));
}
std::unexpected<common::CliErrorType> invalid(const common::CliErrorType& err) {
  return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, err));
}

// -ps: -1 for "auto", the `configured` size (defaultPartSize) when none.
common::Result<int64_t> partSizeOf(const std::string& typed, const std::string& configured) {
  // 0 stands for "nothing usable typed" until the configuration has been asked.
  int64_t partSize = 0;
  if (typed == "auto") {
    partSize = -1;
  } else if (!typed.empty()) {
    auto n = assist::TranslateToInt64(typed);
    if (!n) return invalid(texts::PartSizeNotWellFormed(typed));
    partSize = *n;
  }
  // A typed "0" or negative size falls back to the configuration. The test against "auto" keeps
  // its -1 from being taken for such a negative size.
  if (partSize == 0 || (partSize < 0 && typed != "auto")) {
    if (configured.empty() || configured == "auto") {
      partSize = -1;
    } else if (auto n = assist::TranslateToInt64(configured); !n) {
      // A malformed configured size is merely logged and replaced, whereas one that parses to 0 or
      // less stops the run.
      doLog(Level::INFO, fmt::format("The default part size [{}] in config file is not well-formed, will use [{}] instead",
                                     configured, kDefaultPartSize));
      partSize = kDefaultPartSize;
    } else if (*n <= 0) {
      return invalid(texts::DefaultPartSizeBelowZero(configured));
    } else {
      partSize = *n;
    }
  }
  // The cap holds for typed and configured sizes alike: "6GB" is 6442450944 and comes out as
  // 5368709120. The -1 of "auto" passes through unchanged.
  return std::min(partSize, kMaxPartSize);
}

// -threshold when above 0, else `configured` (defaultBigfileThreshold),
// else 52428800 (a malformed configured value is logged).
common::Result<int64_t> thresholdOf(std::string_view typed, const std::string& configured) {
  // A malformed typed threshold fails even when the configured one is good. A typed "0" is
  // well-formed and falls through, so "0" with a configured "2KB" gives 2048.
  if (!typed.empty()) {
    auto n = assist::TranslateToInt64(typed);
    if (!n) return invalid(common::CliErrorType{fmt::format("The threshold [{}] is not well-formed", typed)});
    if (*n > 0) return *n;
  }
  auto n = assist::TranslateToInt64(configured);
  // An unset value ends up here too, since the empty string does not parse; the run goes on with
  // the default.
  if (!n) {
    doLog(Level::INFO, fmt::format("The default threshold [{}] in config file is not well-formed,  will use [{}] instead",
                                   configured, kDefaultThreshold));
  }
  return n.value_or(kDefaultThreshold);
}

// -arcDir ensured and normalised, then the checkpoint and temporary-file
// folders.
common::Result<> planFolders(const TransferOptions& typed, const RunSettings& configured, TransferPlan& plan) {
  // A blank -arcDir skips this block and leaves plan.arcDir as it was, which is why planTransfer
  // empties it before the call.
  if (const std::string_view arc = common::TrimSpace(typed.arcDir); !arc.empty()) {
    plan.arcDir = assist::NormalizeFilePath(arc);
    if (auto r = assist::EnsureDirectory(plan.arcDir); !r) return invalid(texts::ArchiveDirNotValid(r.error().Error()));
  }
  auto checkpoint = ensureCheckpointDirectory(typed.checkpointDir);
  if (!checkpoint) return invalid(checkpoint.error());
  // From here the engines see the normalised path in place of the typed one, which may have been
  // blank.
  plan.engine.checkpointDir = *checkpoint;
  auto temp = ensureTempFileDirectory(typed.tempFileDir, configured.defaultTempFileDir);
  if (!temp) return invalid(temp.error());
  plan.engine.tempFileDir = *temp;
  return {};
}

// The threshold, the jobs and everything taken as typed.
common::Result<TransferPlan> planAsTyped(const TransferOptions& typed, const PlanInputs& inputs,
                                         const RunSettings& configured) {
  TransferPlan plan;
  // The configured engine switches come first, as the assignments below overwrite single fields;
  // copying them later would wipe the typed values.
  plan.engine = configured.engines;
  transfer::TransferSettings& s = plan.engine;
  auto threshold = thresholdOf(typed.threshold, configured.defaultBigfileThreshold);
  if (!threshold) return common::Fail(threshold.error());
  s.bigfileThreshold = *threshold;
  s.parallel = typed.parallel;
  s.verifyLength = typed.verifyLength;
  s.verifyMd5 = typed.verifyMd5;
  s.verifySha256 = typed.verifySha256;
  s.copyMetadata = typed.copyMetadata;
  // The folders are taken over unchecked. planTransfer replaces them through planFolders, and a
  // comparison keeps them as typed and creates nothing.
  s.checkpointDir = typed.checkpointDir;
  s.tempFileDir = typed.tempFileDir;
  s.payer = inputs.payer;
  s.encodingType = inputs.encodingType;
  s.jobsCacheCount = configured.jobsCacheCount;
  plan.jobs = inputs.jobs > 0 ? inputs.jobs : configured.defaultJobs;
  plan.arcDir = typed.arcDir;
  plan.dryRun = typed.dryRun;
  plan.update = typed.update;
  return plan;
}

}  // namespace

common::Result<TransferPlan> planTransfer(const TransferOptions& typed, const PlanInputs& inputs,
                                          const RunSettings& configured) {
  // Judged before the threshold, so when both are malformed the caller gets the part-size refusal.
  auto partSize = partSizeOf(typed.partSize, configured.defaultPartSize);
  if (!partSize) return common::Fail(partSize.error());
  auto plan = planAsTyped(typed, inputs, configured);
  if (!plan) return plan;
  // planAsTyped has stored the typed count, which may be 0; a transfer needs the configured count
  // in that case, while a comparison leaves it alone.
  plan->engine.parallel = typed.parallel > 0 ? typed.parallel : configured.defaultParallels;
  plan->engine.partSize = *partSize;
  if (inputs.filters) {
    auto filter = ObjectFilter::From(*inputs.filters);
    if (!filter) return common::Fail(filter.error());
    plan->filter = std::move(*filter);
  }
  // planAsTyped has copied the raw -arcDir. Without this reset an option of mere spaces would stay
  // in the plan as a folder name; planFolders sets the field again when there is a real folder to
  // use.
  plan->arcDir.clear();
  if (auto r = planFolders(typed, configured, *plan); !r) return common::Fail(r.error());
  return plan;
}

common::Result<TransferPlan> planComparison(const TransferOptions& typed, const PlanInputs& inputs,
                                            const RunSettings& configured) {
  return planAsTyped(typed, inputs, configured);
}

// The home folder is looked up only for a blank option, so a typed folder works even where no home
// can be found.
common::Result<std::string> ensureCheckpointDirectory(std::string_view typed) {
  std::string folder(common::TrimSpace(typed));
  if (folder.empty()) {
    auto home = assist::Home();
    if (!home) return common::Fail(home.error());
    folder = *home + "/.vltutil_checkpoint";
  }
  const std::string checkpointDir = assist::NormalizeFilePath(folder);
  // Tested before the folders are made, so the user reads which path is a file instead of a system
  // error from the creation.
  if (isFile(checkpointDir)) {
    return common::Fail(common::CliErrorType{
        fmt::format("The specified checkpoint folder [{}] is a file, not a folder", checkpointDir)});
  }
  // Making the three subfolders also makes the checkpoint folder itself, so it needs no call of
  // its own.
  for (const char* kind : {"/upload", "/download", "/copy"}) {
    if (auto r = assist::MkdirAll(checkpointDir + kind, 0750); !r) return common::Fail(r.error());
  }
  return checkpointDir;
}

common::Result<std::string> ensureTempFileDirectory(std::string_view typed, std::string_view configured) {
  std::string folder(common::TrimSpace(typed));
  if (folder.empty()) folder = std::string(common::TrimSpace(configured));
  // With neither folder given, this succeeds with an empty string and creates nothing.
  if (folder.empty()) return std::string();
  const std::string tempFileDir = assist::NormalizeFilePath(folder);
  if (isFile(tempFileDir)) {
    return common::Fail(common::CliErrorType{
        fmt::format("The specified temp file folder [{}] is a file, not a folder", tempFileDir)});
  }
  if (auto r = assist::MkdirAll(tempFileDir, 0750); !r) return common::Fail(r.error());
  return tempFileDir;
}

void printTransferBanner(Console& console, const TransferPlan& plan, const TransferBanner& b) {
  const transfer::TransferSettings& s = plan.engine;
  console.line("");
  console.line(fmt::format("{:<15}{:<20}{:<15}{:<20}", "Parallel:", s.parallel, "Jobs:", plan.jobs));
  // The -1 of an automatic part size has no byte count to print, so 0 and below show as "auto".
  console.line(fmt::format("{:<15}{:<20}{:<15}{:<20}", "Threshold:", assist::NormalizeBytes(s.bigfileThreshold, "B"),
                           "PartSize:", s.partSize <= 0 ? "auto" : assist::NormalizeBytes(s.partSize, "B")));
  if (b.showVerify) {
    // There is one column for the digest check: with both checks on, SHA-256 takes it and the MD5
    // setting is not shown.
    console.line(fmt::format("{:<15}{:<20}{:<15}{:<20}", "VerifyLength:", s.verifyLength,
                             s.verifySha256 ? "VerifySha256:" : "VerifyMd5:",
                             s.verifySha256 ? s.verifySha256 : s.verifyMd5));
  }
  if (!b.excludes.empty()) console.line(fmt::format("{:<15}{:<30}", "Exclude:", common::Join(b.excludes, ",")));
  if (!b.includes.empty()) console.line(fmt::format("{:<15}{:<30}", "Include:", common::Join(b.includes, ",")));
  if (!b.timeRange.empty()) console.line(fmt::format("{:<15}{:<30}", "TimeRange:", b.timeRange));
  // "CheckpointDir: " with its space is 15 characters long, the width of the label column in the
  // rows above.
  console.line(fmt::format("{}{:<30}", "CheckpointDir: ", s.checkpointDir));
  if (!b.taskId.empty()) console.line(fmt::format("\nTask id: {}", b.taskId));
  if (b.showOutputDir) console.line(fmt::format("{}{:<30}", "OutputDir: ", b.outDir));
  if (b.showTempFileDir) console.line(fmt::format("{}{:<30}", "TempFileDir: ", s.tempFileDir));
  if (b.showArcDir && !plan.arcDir.empty()) console.line(fmt::format("{}{:<30}", "ArcDir: ", plan.arcDir));
  console.line("");
}

void printRunBanner(Console& console, const TransferPlan& plan, const FilterArgs& filters, const RunReports& reports,
                    bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir) {
  // The task id is read at this moment, so the reports need theirs before the banner is printed;
  // an empty one drops the row.
  printTransferBanner(console, plan, {.excludes = filters.excludes,
                             .includes = filters.includes,
                             .timeRange = filters.timeRange,
                             .taskId = reports.taskId,
                             .outDir = reports.outDir,
                             .showOutputDir = showOutputDir,
                             .showVerify = showVerify,
                             .showArcDir = showArcDir,
                             .showTempFileDir = showTempFileDir});
}

}  // namespace orvex::storagetool::framework
