// Progress of one request body or reply body, reported to a listener.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "vltclient/body_reader.h"

namespace orvex::vltclient {

enum ProgressEventType {
  TransferStartedEvent = 1,
  TransferDataEvent = 2,
  TransferCompletedEvent = 3,
  TransferFailedEvent = 4,
};

struct ProgressEvent {
  int64_t ConsumedBytes = 0;
  int64_t TotalBytes = 0;
  ProgressEventType EventType = TransferStartedEvent;
};

// Receives the events of a transfer; called from the task that runs the
// operation and, for data events, from the task that reads the body.
class ProgressListener {
 public:
  virtual ~ProgressListener() = default;
  virtual void ProgressChanged(const ProgressEvent& event) = 0;
};

// Publishes to `listener` when there is one.
void publishProgress(ProgressListener* listener, int64_t consumed, int64_t total, ProgressEventType type);

// How many body bytes one request call has read for sending.
struct ReaderTracker {
  std::atomic<int64_t> completedBytes{0};
};

// Counts what passes through a body and reports it: a data event per read,
// a failed event when a read fails.
class TeeReader : public BodyReader {
 public:
  TeeReader(BodyReader* reader, int64_t totalBytes, ReaderTracker* tracker, ProgressListener* listener)
      : reader_(reader), totalBytes_(totalBytes), tracker_(tracker), listener_(listener) {}
  // The same, owning the wrapped body (a download handed to the caller).
  TeeReader(std::unique_ptr<BodyReader> owned, int64_t totalBytes, std::shared_ptr<ProgressListener> listener)
      : reader_(owned.get()), owned_(std::move(owned)), totalBytes_(totalBytes), listener_(listener.get()),
        keepListener_(std::move(listener)) {}
  Result<size_t> Read(char* buf, size_t n) override;
  Result<int64_t> Length() const override { return totalBytes_; }
  void Close() override { reader_->Close(); }

 private:
  BodyReader* reader_;
  std::unique_ptr<BodyReader> owned_;
  int64_t consumedBytes_ = 0;
  int64_t totalBytes_;
  ReaderTracker* tracker_ = nullptr;
  ProgressListener* listener_;
  std::shared_ptr<ProgressListener> keepListener_;
};

}  // namespace orvex::vltclient
