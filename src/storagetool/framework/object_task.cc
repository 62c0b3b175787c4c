#include "storagetool/framework/object_task.h"

#include <algorithm>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/concurrent/pool.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/value_maps.h"

namespace orvex::storagetool::framework {

common::Result<> PayerChecked(const std::string& payer) {
  if (auto r = RequestPayerOf(payer); !r) return common::Fail(r.error());
  return {};
}

std::string logError(Console& console, const vltclient::Error& error, Level level, std::string_view prefix) {
  LoggedError logged = doLogError(error, level, prefix);
  console.line(assist::TerminalLine(logged.text));
  return logged.requestId;
}

void doLogAndPrint(Console& console, Level level, std::string_view text) {
  console.line(assist::TerminalLine(text));
  doLog(level, text);
}

int64_t MillisSince(const Clock& clock, std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.steady() - start).count();
}

std::string VersionText(const std::string& versionId) {
  return versionId.empty() ? "n/a" : fmt::format("version id [{}]", versionId);
}

std::string SucceedRecord(const std::string& bucket, const std::string& key, const std::string& detail, int64_t cost,
                          int status, const std::string& requestId) {
  return fmt::format("Bucket [{}], key [{}], {}, cost [{}], status [{}], request id [{}]", bucket, key, detail, cost,
                     status, requestId);
}

std::string FailedRecord(const std::string& bucket, const std::string& key, const std::string& detail, int64_t cost,
                         const ErrorInfo& error) {
  const std::string costText = cost < 0 ? "n/a" : fmt::format("cost [{}]", cost);
  return fmt::format("Bucket [{}], key [{}], {}, {}, status [{}], error code [{}], error message [{}], request id [{}]",
                     bucket, key, detail, costText, error.status, error.code, error.message, error.requestId);
}

std::string AbortedRecord(const std::string& bucket, const std::string& key, const std::string& detail) {
  return fmt::format("Bucket [{}], key [{}], {}, n/a, n/a, error code [AbortError], error message [Task is aborted], n/a",
                     bucket, key, detail);
}

std::chrono::system_clock::time_point RecordStartWithHeaders(RunReports& cmd, const std::string& third) {
  const auto start = cmd.recordStart();
  cmd.succeedLogger->doRecord(
      fmt::format("[{}, {}, {}, {}, {}, {}]", "bucket name", "object key", third, "cost(ms)", "status code", "request id"));
  cmd.failedLogger->doRecord(fmt::format("[{}, {}, {}, {}, {}, {}, {}, {}]", "bucket name", "object key", third,
                                         "cost(ms)", "status code", "error code", "error message", "request id"));
  return start;
}

ObjectResult RunObjectTask(RunReports& reports, int mode, const ObjectTask& task) {
  const std::string detail = task.detail.empty() ? VersionText(task.versionId) : task.detail;
  std::optional<vltclient::Result<vltclient::BaseModel>> out;
  std::optional<std::string> failedLine;
  const bool ok = reports.simpleAction(
      mode, [&] { reports.failedLogger->doRecord(AbortedRecord(task.bucket, task.key, detail)); },
      [&]() -> common::Result<> {
        out = task.call();
        if (!*out) return common::Fail(ToolError(out->error()));
        return {};
      },
      [&](int64_t cost, const common::Result<>&) {
        if (!*out) {
          const ErrorInfo info = getErrorInfo(out->error());
          reports.checkAbort(info, task.abortStatuses);
          reports.failedLogger->doRecord(FailedRecord(task.bucket, task.key, detail, cost, info));
          return;
        }
        reports.succeedLogger->doRecord(
            SucceedRecord(task.bucket, task.key, detail, cost, (*out)->StatusCode, (*out)->RequestId));
      },
      [&](int64_t cost, const common::Result<>&) {
        if (!*out) {
          if (task.failedText) {
            failedLine = assist::TerminalLine(doLogError(out->error(), Level::INFO, task.failedText(cost)).text);
          }
        } else if (task.printOk) {
          task.printOk(cost, **out);
        }
      });
  if (ok) return Done{};
  if (!out) return Failed{common::CliErrorType{"Task is aborted"}};
  if (failedLine) return Failed{assist::Failure(common::ErrKind::Executed, std::move(*failedLine))};
  return Failed{ToolError(out->error())};
}

ObjectResult CatchingObjectTask(RunReports& reports, const std::string& bucket, const std::string& key,
                                const std::string& detail, const std::function<ObjectResult()>& task) {
  ObjectResult result = Failed{};
  concurrent::RunCatching([&] { result = task(); }, [&](const std::string& failure) {
    reports.failedLogger->doRecord(FailedRecord(bucket, key, detail, -1, ErrorInfo{0, "", failure, ""}));
    result = Failed{common::CliErrorType{failure}};
  });
  return result;
}

common::Result<> SingleResult(const ObjectResult& result) {
  if (IsDone(result)) return {};
  if (const common::CliErrorType* failure = FailureOf(result); failure && assist::CarriesText(*failure)) {
    return common::Fail(*failure);
  }
  return assist::FailNamed(common::ErrKind::Executed);
}

}  // namespace orvex::storagetool::framework
