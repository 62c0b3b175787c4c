/*
 * Builds the transfer engines' errors and turns them into text, report fields, log lines and
 * console lines. An error that holds a service error as its cause is shown with that error's own
 * fields; any other, a transport failure included, is shown by errorText. The logging helpers
 * share one step that writes the log, and differ in whether the escaped line is printed or handed
 * back. FirstFailure gathers the errors of parallel parts behind a mutex and settles on the one to
 * report.
 */
#include "storagetool/transfer/transfer_error.h"

#include "storagetool/assist/text.h"

namespace orvex::storagetool::transfer {

TransferError TransferError::Of(const vltclient::Error& error, std::string requestId) {
  TransferError e;
  e.message = error.Message();
  e.requestId = std::move(requestId);
  e.cause = error;
  // An id given by the caller wins; the one inside the error is used only when none was given.
  if (e.requestId.empty()) e.requestId = assist::getErrorInfo(error).requestId;
  return e;
}

// No cause is stored, so such an error has service status 0 and never matches an abort list.
TransferError TransferError::Of(const common::CliErrorType& error) { return Plain(error.Error()); }

TransferError TransferError::Plain(std::string message, FailureKind kind, std::string requestId) {
  TransferError e;
  e.kind = kind;
  e.message = std::move(message);
  e.requestId = std::move(requestId);
  return e;
}

// Works on an expiring object and moves it out, so the error it is called on must not be used
// afterwards.
TransferError TransferError::withRequestId(std::string id) && {
  if (requestId.empty()) requestId = std::move(id);
  return std::move(*this);
}

TransferError AbortError() { return TransferError::Plain("AbortError", FailureKind::Aborted); }

// The folder tests compare this text letter for letter, so changing its spelling changes what
// callers see.
TransferError UncompletedError() { return TransferError::Plain("UncompeletedError", FailureKind::Uncompleted); }

namespace {

// A cause alone is not enough: a refused connection has one too, but no answer from the service.
bool fromService(const TransferError& error) { return error.cause && error.cause->Service(); }

// The library's error the console and log helpers read: the service error
// itself, or a plain one holding the tool's text.
vltclient::Error shownError(const TransferError& error) {
  // Going through errorText keeps the kind in front, so a failed length check is logged as
  // "VerifyLengthError, detail:" and its message.
  return fromService(error) ? *error.cause : vltclient::Error::Client(errorText(error));
}

}  // namespace

std::string errorText(const TransferError& error) {
  switch (error.kind) {
    case FailureKind::VerifyMd5: return "VerifyMd5Error, detail:" + error.message;
    case FailureKind::VerifyLength: return "VerifyLengthError, detail:" + error.message;
    case FailureKind::VerifyEtag: return "VerifyEtagError, detail:" + error.message;
    default: return error.message;
  }
}

assist::ErrorInfo InfoOf(const TransferError& error) {
  if (fromService(error)) {
    assist::ErrorInfo info = assist::getErrorInfo(*error.cause);
    // The service error may come without an id, while the transfer error was tied to one later;
    // that one then fills the gap.
    if (info.requestId.empty()) info.requestId = error.requestId;
    return info;
  }
  return {0, "", errorText(error), error.requestId};
}

void doLogError(const Sink& sink, const vltclient::Error& error, Level level, std::string_view prefix,
                std::source_location where) {
  sink.doLog(level, assist::LoggedErrorOf(error, prefix).text, where);
}

namespace {

// The log gets the raw text here; the callers escape it for the terminal. `where` is handed on so
// that the log names the place that reported the failure and not this helper.
assist::LoggedError logged(const Sink& sink, const TransferError& error, Level level, std::string_view prefix,
                           std::source_location where) {
  assist::LoggedError out = assist::LoggedErrorOf(shownError(error), prefix);
  sink.doLog(level, out.text, where);
  return out;
}

}  // namespace

std::string logError(const Sink& sink, const TransferError& error, Level level, std::string_view prefix,
                     std::source_location where) {
  const assist::LoggedError out = logged(sink, error, level, prefix, where);
  sink.line(assist::TerminalLine(out.text));
  return out.requestId;
}

std::string loggedLine(const Sink& sink, const TransferError& error, Level level, std::string_view prefix,
                       std::source_location where) {
  return assist::TerminalLine(logged(sink, error, level, prefix, where).text);
}

int serviceStatus(const TransferError& error) {
  return error.cause && error.cause->Service() ? assist::getErrorInfo(*error.cause).status : 0;
}

bool isNeedAbort(const TransferError& error, std::string_view abortStatuses) {
  // Without a cause the answer is no, so a failed MD5 check does not count as an abort status,
  // whatever the list holds.
  return error.cause && assist::IsAbortStatus(*error.cause, abortStatuses);
}

void FirstFailure::keep(TransferError e) {
  std::lock_guard lock(mu_);
  const bool changed = e.kind == FailureKind::SourceChanged;
  // Kept in the order "cut", "changed", "vanished", the result is "changed": it replaces an
  // ordinary failure, but a second changed source does not replace the first.
  if (!error_ || (changed && error_->kind != FailureKind::SourceChanged)) error_ = std::move(e);
}

std::optional<TransferError> FirstFailure::get() {
  std::lock_guard lock(mu_);
  // Returns a copy and leaves the failure in place, so it can be asked for more than once.
  return error_;
}

}  // namespace orvex::storagetool::transfer
