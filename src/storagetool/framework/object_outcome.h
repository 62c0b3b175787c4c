// The transfer commands' side of an object's outcome: a transfer's failure
// as the outcome's error, the counts of a finished object, the engine's view
// of an outcome, and how a per-object transfer reports.
#pragma once

#include <cstdint>

#include "storagetool/framework/object_result.h"
#include "storagetool/transfer/member_outcome.h"
#include "storagetool/transfer/transfer_error.h"

namespace orvex::storagetool::progress {
struct Context;
}

namespace orvex::storagetool::framework {

// A transfer that failed with `error`, in the tool's words.
inline ObjectResult failedOf(const transfer::TransferError& error) {
  return Failed{common::CliErrorType{transfer::errorText(error)}};
}
// A failure told by its message.
inline ObjectResult failedWith(std::string message) { return Failed{common::CliErrorType{std::move(message)}}; }

// Counts one finished object in `counters`: finished +1, then a skip, a
// success (which adds `size` to the succeeded bytes when it made requests)
// or a failure. `requests` (when above 0) is added to the transactions of a
// success or failure. Returns `result`.
ObjectResult countResult(progress::Context& counters, ObjectResult result, int64_t size, int64_t requests);

// The engine's view of `result` (a folder transfer's member).
inline transfer::MemberOutcome memberOutcome(const ObjectResult& result) {
  if (IsDone(result)) return transfer::MemberOutcome::Done;
  return IsSkipped(result) ? transfer::MemberOutcome::Skipped : transfer::MemberOutcome::Failed;
}

// How a per-object transfer reports: its console line only, its console
// line and report record (-fr), or as a member of a batch its report record
// and cost statistics only.
enum class Reporting { ConsoleOnly, ConsoleAndRecord, RecordOnly };

inline bool records(Reporting r) { return r != Reporting::ConsoleOnly; }
inline bool prints(Reporting r) { return r != Reporting::RecordOnly; }

}  // namespace orvex::storagetool::framework
