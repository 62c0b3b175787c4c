// The failure of one transfer: what went wrong, which request it belongs
// to, and the storage library's error behind it when there is one, so that
// callers can weigh its status (abort lists, report records).
#pragma once

#include <expected>
#include <mutex>
#include <optional>
#include <string>

#include "common/errors.h"
#include "storagetool/assist/error_info.h"
#include "storagetool/transfer/sink.h"
#include "vltclient/client_error.h"

namespace orvex::storagetool::transfer {

enum class FailureKind {
  Other,
  VerifyMd5,      // the bytes' MD5 differs from what the other side holds
  VerifyLength,   // the sizes differ
  VerifyEtag,     // the service returned no usable entity tag
  SourceChanged,  // the source changed or vanished while it was read
  Aborted,        // a part not started because the transfer was aborted
  Uncompleted,    // a transfer of many members of which some failed
};

struct TransferError {
  FailureKind kind = FailureKind::Other;
  std::string message;
  std::string requestId;
  std::optional<vltclient::Error> cause;  // the library's error, when it failed
  // The lines the command prints for the failure before its summary (a walk
  // that failed, the list entries that could not be handed over); none when
  // each member's failure was printed as it came.
  std::string shown;

  static TransferError Of(const vltclient::Error& error, std::string requestId = {});
  static TransferError Of(const common::CliErrorType& error);
  static TransferError Plain(std::string message, FailureKind kind = FailureKind::Other, std::string requestId = {});
  // The same failure, now tied to `id` (kept when it already has one).
  TransferError withRequestId(std::string id) &&;
};

template <class T = void>
using Result = std::expected<T, TransferError>;

inline std::unexpected<TransferError> Fail(TransferError e) { return std::unexpected<TransferError>(std::move(e)); }

// The abort error a part returns when the transfer was already aborted;
// it never counts as the transfer's failure.
TransferError AbortError();

// What a transfer of many members returns when some of them failed; they
// were recorded and counted one by one already.
TransferError UncompletedError();

// What a transfer of many parts reports: the first failure, except that a
// changed source wins over any other. The source check comes after a part's
// request, so parts still in flight can fail before it and would otherwise
// hide the reason the transfer was given up. Safe from several threads.
class FirstFailure {
 public:
  void keep(TransferError e);
  std::optional<TransferError> get();

 private:
  std::mutex mu_;
  std::optional<TransferError> error_;
};

// The failure's text as the tool names it: a verification failure with its
// kind in front ("VerifyMd5Error, detail:" and the message), else the message.
std::string errorText(const TransferError& error);

// Status, code, message and request id for report records and the abort
// rule: the service error's own fields, else status 0 and errorText.
assist::ErrorInfo InfoOf(const TransferError& error);

// The library's failure logged at `level` after `prefix` as logError words
// it; nothing printed.
void doLogError(const Sink& sink, const vltclient::Error& error, Level level, std::string_view prefix,
                std::source_location where = std::source_location::current());

// The failure logged at `level` and printed after `prefix`: ", status [%d],
// error code [%s], error message [%s], request id [%s]" for a service error,
// else ", error [%s]" with errorText. Returns the request id.
std::string logError(const Sink& sink, const TransferError& error, Level level, std::string_view prefix,
                     std::source_location where = std::source_location::current());
// The same logged, its line (escaped for a terminal) returned for the
// command to show instead of printed.
std::string loggedLine(const Sink& sink, const TransferError& error, Level level, std::string_view prefix,
                       std::source_location where = std::source_location::current());

// The service's status behind the failure, 0 when the service did not answer.
int serviceStatus(const TransferError& error);

// A service status of 400 to 499 named in `abortStatuses` (the
// abortHttpStatusForResumableTasks setting).
bool isNeedAbort(const TransferError& error, std::string_view abortStatuses);

}  // namespace orvex::storagetool::transfer
