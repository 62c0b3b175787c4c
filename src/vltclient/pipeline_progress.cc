/*
 * Forwards progress events to an optional listener and counts the bytes read through a wrapped
 * body, so each event carries the running total.
 */
#include "vltclient/pipeline_progress.h"

namespace orvex::vltclient {

void publishProgress(ProgressListener* listener, int64_t consumed, int64_t total, ProgressEventType type) {
  if (listener != nullptr) listener->ProgressChanged(ProgressEvent{consumed, total, type});
}

Result<size_t> TeeReader::Read(char* buf, size_t n) {
  auto got = reader_->Read(buf, n);
  if (!got) {
    publishProgress(listener_, consumedBytes_, totalBytes_, TransferFailedEvent);
    return got;
  }
  // A read of zero bytes, the end of the body, publishes nothing.
  if (*got > 0) {
    consumedBytes_ += static_cast<int64_t>(*got);
    publishProgress(listener_, consumedBytes_, totalBytes_, TransferDataEvent);
    if (tracker_ != nullptr) tracker_->completedBytes = consumedBytes_;
  }
  return got;
}

}  // namespace orvex::vltclient
