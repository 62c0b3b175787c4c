// What became of one object of a transfer command: moved (a dry run too),
// skipped as unchanged, or failed with its error.
#pragma once

#include <cstdint>
#include <variant>

#include "storagetool/transfer/member_outcome.h"
#include "storagetool/transfer/transfer_error.h"

namespace orvex::storagetool::progress {
struct Context;
}

namespace orvex::storagetool::command {

struct Done {};
struct Skipped {};
struct Failed {
  transfer::TransferError error;
};
using ObjectResult = std::variant<Done, Skipped, Failed>;

inline bool isDone(const ObjectResult& r) { return std::holds_alternative<Done>(r); }
inline bool isSkipped(const ObjectResult& r) { return std::holds_alternative<Skipped>(r); }
inline bool isFailed(const ObjectResult& r) { return std::holds_alternative<Failed>(r); }

// A failure whose error was recorded where it happened.
inline ObjectResult failedWith(std::string message) { return Failed{transfer::TransferError::Plain(std::move(message))}; }

// Counts one finished object in `counters`: finished +1, then a skip, a
// success (which adds `size` to the succeeded bytes when it made requests)
// or a failure. `requests` (when above 0) is added to the transactions of a
// success or failure. Returns `result`.
ObjectResult countResult(progress::Context& counters, ObjectResult result, int64_t size, int64_t requests);

// The engine's view of `result` (a folder transfer's member).
inline transfer::MemberOutcome memberOutcome(const ObjectResult& result) {
  if (isDone(result)) return transfer::MemberOutcome::Done;
  return isSkipped(result) ? transfer::MemberOutcome::Skipped : transfer::MemberOutcome::Failed;
}

// How a per-object transfer reports: its console line only, its console
// line and report record (-fr), or as a member of a batch its report record
// and cost statistics only.
enum class Reporting { ConsoleOnly, ConsoleAndRecord, RecordOnly };

inline bool records(Reporting r) { return r != Reporting::ConsoleOnly; }
inline bool prints(Reporting r) { return r != Reporting::RecordOnly; }

}  // namespace orvex::storagetool::command
