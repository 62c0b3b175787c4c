#include "storagetool/commands/share/object_download.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "storagetool/assist/download_target.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/assist/uuid.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/engine_inputs.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::commands::share {

using namespace framework;
namespace {

bool unchanged(const MetaContext& meta, const std::string& local, const std::string& key) {
  struct stat st {};
  if (::stat(local.c_str(), &st) != 0) return false;
  if (key.ends_with("/")) return S_ISDIR(st.st_mode);
  if (S_ISDIR(st.st_mode) || st.st_size != meta.Size) return false;
  return vltclient::UnixSeconds(meta.LastModified) <= st.st_mtime;
}

transfer::Result<transfer::DownloadOutcome> fetch(framework::RunReports& reports,
                                                  const std::string& size, const std::string& objectUrl,
                                                  const DownloadOptions& options, const RequestUrl& request,
                                                  const std::string& key, const std::string& local,
                                                  const MetaContext& meta, DownloadMode mode,
                                                  progress::SingleBarChan* bar) {
  if (key.ends_with("/")) {
    auto made = transfer::downloadFolderObject(local, bar);
    if (!made) return made;
    return transfer::DownloadOutcome{meta.RequestId, 200, ""};
  }
  transfer::Engine whole(*options.client, reports.counters(), options.transfer, ToolSink(*options.console));
  whole.setWarningSink(
      [&](const std::string& warning, const std::string& record) { reports.recordWarnMessage(warning, record); });
  const transfer::Engine engine = whole.forObject(fmt::format("{}, {} --> {}", size, objectUrl, local));
  // One of a batch draws no bar and shows no hint of its own: the run's
  // bar counts the bytes.
  progress::NilSingleBarChan quiet;
  if (mode == DownloadMode::Batch && !bar) bar = &quiet;
  return downloadOverUrl(engine, request, key, local, meta, mode == DownloadMode::Batch ? bar : nullptr);
}

}  // namespace

DownloadOptions downloadOptionsOf(RunContext& ctx, const PreparedShare& prepared) {
  return DownloadOptions{ctx.client,   &ctx.console,     &ctx.clock, prepared.dryRun, prepared.update,
                         ctx.settings.humanReadableFormat, prepared.engine};
}

common::Result<std::string> singleTargetPath(const std::string& typed, const std::string& absolute,
                                             const std::string& key, const std::function<std::string()>& emptyName) {
  auto folder = assist::DownloadTargetIsFolder(typed, absolute, false);
  if (!folder) return common::Fail(folder.error());
  if (!*folder) return absolute;
  const size_t slash = key.rfind('/');
  std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
  // "." and ".." would name the target folder or its parent.
  if ((key.empty() || name == "." || name == "..") && emptyName) name = emptyName();
  if (name == "." || name == "..") name = assist::NewUuid();
  return assist::NormalizeFilePath(absolute + "/" + name);
}

framework::ObjectResult downloadObject(framework::RunReports& reports, const DownloadOptions& options,
                                     const RequestUrl& request, const std::string& key, const std::string& local,
                                     const std::optional<MetaContext>& listed, DownloadMode mode,
                                     progress::SingleBarChan* bar) {
  const bool print = mode != DownloadMode::Batch, record = mode != DownloadMode::Single;
  const std::string objectUrl = constructGetObjectUrlWithOutSignature(request, key);
  if (mode == DownloadMode::Batch && reports.aborted()) {
    reports.failedLogger->doRecord(
        fmt::format("{}, {} --> {}, n/a, n/a, error code [AbortError], error message [Task is aborted], n/a",
                    listed ? assist::ShownBytes(listed->Size, options.humanReadable) : "n/a", objectUrl, local));
    return framework::failedWith("Task is aborted");
  }
  transfer::Result<MetaContext> meta = listed ? transfer::Result<MetaContext>(*listed) : getObjectMetadata(*options.client, request, key);
  const std::string size = meta ? assist::ShownBytes(meta->Size, options.humanReadable) : "n/a";
  // What an object not transferred still counts on the bar.
  auto passOver = [&] {
    if (bar) bar->Send64(std::max<int64_t>(meta->Size, 1));
    reports.counters().FinishedStream += meta->Size;
  };
  if (options.update && !meta) {
    // Without the object's state the change test cannot decide: the object
    // is skipped and counted as failed.
    if (print) {
      options.console->line(assist::TerminalText(
          fmt::format("{} --> {}, skip since the status of source is unknown", objectUrl, local)));
    }
    if (record) {
      reports.failedLogger->doRecord(fmt::format(
          "{}, {} --> {}, n/a, n/a, n/a, error message [skip since the status of source is unknown], n/a", size,
          objectUrl, local));
    }
    return framework::failedOf(meta.error());
  }
  if (options.update && unchanged(*meta, local, key)) {
    passOver();
    if (print) {
      options.console->line(assist::TerminalText(
          fmt::format("{}, {} --> {}, skip since the source is not changed", size, objectUrl, local)));
    }
    if (record) {
      reports.succeedLogger->doRecord(fmt::format(
          "{}, n/a, {} --> {}, n/a, n/a, success message [skip since the source is not changed], n/a", size,
          objectUrl, local));
    }
    return framework::Skipped{};
  }
  if (options.dryRun && meta) {
    passOver();
    if (print) {
      options.console->line(assist::TerminalLine(
          fmt::format("\nDownload dry run successfully, {}, {} --> {}", size, objectUrl, local)));
    }
    if (record) {
      reports.succeedLogger->doRecord(
          fmt::format("{}, n/a, {} --> {}, n/a, n/a, success message [dry run done], n/a", size, objectUrl, local));
    }
    return framework::Done{};
  }
  if (options.dryRun) {
    if (print)
      transfer::logError(ToolSink(*options.console), meta.error(), Level::INFO,
                         fmt::format("\nDownload dry run failed, {} --> {}", objectUrl, local));
    if (record) {
      reports.failedLogger->doRecord(
          fmt::format("{}, {} --> {}, n/a, n/a, n/a, error message [dry run done with error - {}], n/a", size,
                      objectUrl, local, transfer::errorText(meta.error())));
    }
    return framework::failedOf(meta.error());
  }
  const auto start = options.clock->steady();
  transfer::Result<transfer::DownloadOutcome> got =
      meta ? fetch(reports, size, objectUrl, options, request, key, local, *meta, mode, bar)
           : transfer::Result<transfer::DownloadOutcome>(std::unexpected(meta.error()));
  const int64_t spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(options.clock->steady() - start).count();
  if (mode == DownloadMode::Batch) {
    // An object without metadata or a folder object moved no bytes worth a
    // maximum or minimum.
    if (meta && !key.ends_with("/")) framework::recordCost(reports, spent);
    else reports.totalCost += spent;
  }
  if (!got) {
    const transfer::TransferError& e = got.error();
    const ErrorInfo info = transfer::InfoOf(e);
    if (print)
      transfer::logError(ToolSink(*options.console), e, Level::INFO,
                         fmt::format("\nDownload failed, {} --> {}, cost [{}]", objectUrl, local, spent));
    if (record) {
      reports.checkAbort(info, {400, 401, 405});
      reports.failedLogger->doRecord(fmt::format(
          "{}, {} --> {}, cost [{}], status [{}], error code [{}], error message [{}], request id [{}]", size,
          objectUrl, local, spent, info.status, info.code, info.message, info.requestId));
    }
    return framework::failedOf(e);
  }
  // An empty object reads no byte but is one unit of the bar.
  if (bar && meta->Size <= 0 && !key.ends_with("/")) bar->Send64(1);
  const std::string md5 = got->md5.empty() ? "n/a" : got->md5;
  if (print) {
    options.console->line(assist::TerminalLine(
        fmt::format("\nDownload successfully, {}, {}, {} --> {}, cost [{}], status [{}], request id [{}]", size, md5,
                    objectUrl, local, spent, got->status, got->requestId)));
  }
  if (record) {
    reports.succeedLogger->doRecord(fmt::format(
        "{}, {}, {} --> {}, cost [{}], status [{}], success message [download succeed], request id [{}]", size, md5,
        objectUrl, local, spent, got->status, got->requestId));
  }
  return framework::Done{};
}

common::Result<> downloadSingle(RunContext& ctx, RunReports& reports, const ShareArgs& args,
                                const PreparedShare& prepared, const DownloadOptions& options,
                                const RequestUrl& request, const std::string& key, const std::string& local) {
  auto outcome = [](const framework::ObjectResult& result) {
    return framework::FailureOf(result) ? assist::FailNamed(common::ErrKind::Executed) : common::Result<>{};
  };
  if (reports.forceRecord) {
    return reports.ensureOutputAndStartLogger(
        [&]() -> common::Result<> {
          printShareBanner(ctx.console, prepared, args, reports, {.outputDir = true, .verify = true, .tempFileDir = true});
          framework::recordStartWithTitles(reports, "object size");
          const framework::ObjectResult result =
              downloadObject(reports, options, request, key, local, {}, DownloadMode::SingleReported);
          framework::countResult(ctx.counters, result, 0, 0);
          return outcome(result);
        },
        true);
  }
  printShareBanner(ctx.console, prepared, args, reports, {.verify = true, .tempFileDir = true});
  const framework::ObjectResult result = downloadObject(reports, options, request, key, local, {}, DownloadMode::Single);
  if (const std::string warning = reports.firstWarning(); !warning.empty()) {
    ctx.console.warn(common::CliErrorType{warning});
  }
  return outcome(result);
}

}  // namespace orvex::storagetool::commands::share
