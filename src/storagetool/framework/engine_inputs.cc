/*
 * Fills what the transfer engines take from the tool's own state: settings from the run settings
 * and configuration texts, a sink of callbacks to the log, console, snapshot recorder and
 * interrupt closers, and folder filters over the object filter. The sink and the filters keep
 * references to the console and the object filter and use them when an engine calls back, so both
 * must live until then.
 */
#include "storagetool/framework/engine_inputs.h"

#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "storagetool/assist/sizes.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/interrupt_closers.h"
#include "storagetool/framework/recorder.h"
#include "storagetool/framework/run_settings.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::framework {

namespace {

using Settings = transfer::TransferSettings;

// The switches the engines weigh: on when the value is exactly "true".
constexpr std::pair<std::string_view, bool Settings::*> kSwitches[] = {
    {"checkSourceChange", &Settings::checkSourceChange},
    {"showProgressBar", &Settings::showProgressBar},
    {"showBytesForCopy", &Settings::showBytesForCopy},
    {"humanReadableFormat", &Settings::humanReadableFormat},
    {"faultTolerantMode", &Settings::faultTolerantMode},
    {"fsyncForDownload", &Settings::fsyncForDownload},
    {"forceOverwriteForDownload", &Settings::forceOverwriteForDownload},
    {"skipCheckEmptyFolder", &Settings::skipCheckEmptyFolder},
    {"memoryEconomicalScanForUpload", &Settings::memoryEconomicalScanForUpload},
    {"accessTimeAccordingFolders", &Settings::accessTimeAccordingFolders},
    {"panicForSymbolicLinkCircle", &Settings::panicForSymbolicLinkCircle},
};

// Lets an engine write a snapshot through the RecordFile interface; it owns the recorder and
// passes each record and the close on to it.
class SnapshotFile : public transfer::RecordFile {
 public:
  explicit SnapshotFile(std::unique_ptr<SnapshotRecorder> recorder) : recorder_(std::move(recorder)) {}
  void write(std::string_view record) override { recorder_->doRecord(record); }
  void close() override { recorder_->doClose(); }

 private:
  std::unique_ptr<SnapshotRecorder> recorder_;
};

}  // namespace

transfer::TransferSettings configuredEngines(const RunSettings& settings, const ConfigMap& config) {
  auto value = [&config](std::string_view key) {
    auto it = config.find(std::string(key));
    // A missing key reads as the empty text: a switch then stays off and a buffer size takes its
    // default.
    return it == config.end() ? std::string() : it->second;
  };
  transfer::TransferSettings s;
  s.maxRetryCount = settings.maxRetryCount;
  s.rateLimitThreshold = settings.rateLimitThreshold;
  s.abortHttpStatusForResumableTasks = settings.abortHttpStatusForResumableTasks;
  for (const auto& [key, flag] : kSwitches) s.*flag = value(key) == "true";
  // A buffer of no number keeps its default; reads take 4096 bytes at least.
  s.writeBufferIoSize = assist::TranslateToInt64(value("writeBufferIoSize")).value_or(65536);
  // The fallback comes before the floor: "100" is raised to 4096, while "big" is no number and
  // gives 8192.
  s.readBufferIoSize = std::max<int64_t>(assist::TranslateToInt64(value("readBufferIoSize")).value_or(8192), 4096);
  return s;
}

transfer::Sink ToolSink(Console& console) {
  transfer::Sink sink;
  // The location comes from the engine's call, so doLog is given that place and not this lambda.
  sink.log = [](Level level, std::string_view message, std::source_location where) { doLog(level, message, where); };
  // A console need not be safe for the engine's threads: their lines take turns.
  sink.print = [&console, lock = std::make_shared<std::mutex>()](std::string_view line) {
    // The mutex sits in a shared_ptr because std::function needs a target that can be copied;
    // copies of this sink share it and so take the same turns.
    std::lock_guard held(*lock);
    console.line(line);
  };
  sink.openRecordFile = [](const std::string& path) -> common::Result<std::unique_ptr<transfer::RecordFile>> {
    auto recorder = SnapshotRecorder::Open(path);
    if (!recorder) return common::Fail(recorder.error());
    return std::make_unique<SnapshotFile>(std::move(*recorder));
  };
  // The id that adding returns is the one removal takes.
  sink.addInterruptCloser = [](std::function<void()> close) { return AddInterruptCloser(std::move(close)); };
  sink.removeInterruptCloser = [](int id) { RemoveInterruptCloser(id); };
  return sink;
}

// An empty `shown` prints nothing, not a blank line.
void ShowEngineFailure(Console& console, const transfer::Result<>& done) {
  if (!done && !done.error().shown.empty()) console.line(done.error().shown);
}

transfer::FolderFilters filtersOf(const ObjectFilter& filter, const FolderFilterArgs& args, Console& console) {
  transfer::FolderFilters filters;
  filters.force = args.force;
  filters.matchFolder = args.matchFolder;
  filters.accessTime = args.accessTime;
  filters.timeRange = args.timeRange;
  // Exclusion wins: a name that matches both the exclude and the include patterns is left out.
  filters.names = [&filter](std::string_view name) { return !filter.matchExclude(name) && filter.matchInclude(name); };
  filters.times = [&filter](int64_t seconds) { return filter.matchLastModifiedTime(seconds); };
  filters.ask = [&console](std::string_view prompt) { return console.confirm(prompt); };
  return filters;
}

}  // namespace orvex::storagetool::framework
