#include "storagetool/transfer/transfer_error.h"

#include "storagetool/command/service_errors.h"

namespace orvex::storagetool::transfer {

TransferError TransferError::Of(const vltclient::Error& error, std::string requestId) {
  TransferError e;
  e.message = error.Message();
  e.requestId = std::move(requestId);
  e.cause = error;
  if (e.requestId.empty()) e.requestId = command::getErrorInfo(error).requestId;
  return e;
}

TransferError TransferError::Of(const common::CliErrorType& error) { return Plain(error.Error()); }

TransferError TransferError::Plain(std::string message, FailureKind kind, std::string requestId) {
  TransferError e;
  e.kind = kind;
  e.message = std::move(message);
  e.requestId = std::move(requestId);
  return e;
}

TransferError TransferError::withRequestId(std::string id) && {
  if (requestId.empty()) requestId = std::move(id);
  return std::move(*this);
}

TransferError AbortError() { return TransferError::Plain("AbortError", FailureKind::Aborted); }

command::ErrorInfo InfoOf(const TransferError& error) {
  if (error.cause && error.cause->Service()) {
    command::ErrorInfo info = command::getErrorInfo(*error.cause);
    if (info.requestId.empty()) info.requestId = error.requestId;
    return info;
  }
  return {0, "", error.message, error.requestId};
}

int serviceStatus(const TransferError& error) {
  return error.cause && error.cause->Service() ? command::getErrorInfo(*error.cause).status : 0;
}

bool isNeedAbort(const TransferError& error) { return error.cause && command::isNeedAbort(*error.cause); }

void FirstFailure::keep(TransferError e) {
  std::lock_guard lock(mu_);
  const bool changed = e.kind == FailureKind::SourceChanged;
  if (!error_ || (changed && error_->kind != FailureKind::SourceChanged)) error_ = std::move(e);
}

std::optional<TransferError> FirstFailure::get() {
  std::lock_guard lock(mu_);
  return error_;
}

}  // namespace orvex::storagetool::transfer
