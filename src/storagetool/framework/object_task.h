// What the batch object commands share: the -payer check, the failure
// line and the report records of one object task.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/clock.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_result.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/assist/object_meta.h"
#include "vltclient/client_error.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::framework {

// Empty or "requester"; anything else is the invalid-payer failure.
common::Result<> PayerChecked(const std::string& payer);

// doLogError, then the same text on `console`; returns the request id.
std::string logError(Console& console, const vltclient::Error& error, Level level, std::string_view prefix);

// The text on `console` (escaped on a terminal), then logged at `level`.
void doLogAndPrint(Console& console, Level level, std::string_view text);

// The milliseconds from `start` to now on the run's steady clock.
int64_t MillisSince(const Clock& clock, std::chrono::steady_clock::time_point start);

// "version id [%s]", or "n/a" without one.
std::string VersionText(const std::string& versionId);

// The report records of one object ("Bucket [%s], key [%s], %s" then the
// outcome) and the aborted record.
std::string SucceedRecord(const std::string& bucket, const std::string& key, const std::string& detail, int64_t cost,
                          int status, const std::string& requestId);
std::string FailedRecord(const std::string& bucket, const std::string& key, const std::string& detail, int64_t cost,
                         const ErrorInfo& error);
std::string AbortedRecord(const std::string& bucket, const std::string& key, const std::string& detail);

// One object task of a batch command through simpleAction: the aborted,
// failed and succeed records ("version id [%s]" or "n/a" as detail), the
// abort rule on a failure, and the command's own console line on success.
// Failed carries the call's error (or the abort's); a single object's
// (modes 0 and 1) carries ExecutedError with its failure line instead:
// failedText's words and the error, logged at INFO.
struct ObjectTask {
  std::string bucket, key, versionId;
  std::string detail;  // the records' third field; empty: VersionText(versionId)
  std::vector<int> abortStatuses{400, 401, 405};
  std::function<vltclient::Result<vltclient::BaseModel>()> call;
  std::function<void(int64_t cost, const vltclient::BaseModel& reply)> printOk;
  std::function<std::string(int64_t cost)> failedText;
};
ObjectResult RunObjectTask(RunReports& reports, int mode, const ObjectTask& task);

// Runs `task`, the work on one object of a batch. One that throws (out of
// memory, say) is that object's failure: its failed record carries the
// failure's text, status 0 and no cost; the outcome carries the text.
ObjectResult CatchingObjectTask(RunReports& reports, const std::string& bucket, const std::string& key,
                                const std::string& detail, const std::function<ObjectResult()>& task);

// A single object's outcome as the command's result: its carried failure,
// else ExecutedError.
common::Result<> SingleResult(const ObjectResult& result);

// The report start: "Start at", then the column headers of the succeed
// and failed reports, `third` naming the third column ("version id").
std::chrono::system_clock::time_point RecordStartWithHeaders(RunReports& reports, const std::string& third);

// The first page's request of a listing under `prefix`: at most 1000
// entries, "/" as delimiter when asked, "url" encoding with -encoding-type.
template <class Input>
Input FirstListingPage(const std::string& bucket, const std::string& prefix, bool byFolder,
                       const std::string& encodingType) {
  Input input;
  input.Bucket = bucket;
  input.Prefix = prefix;
  input.MaxKeys = 1000;
  if (byFolder) input.Delimiter.push_back('/');
  if (encodingType == "url") input.EncodingType = encodingType;
  return input;
}

using assist::NextPageMarker;

}  // namespace orvex::storagetool::framework
