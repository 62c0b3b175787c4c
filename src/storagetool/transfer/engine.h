// What every transfer of one command shares: the storage client, the
// command's transfer settings (its options and the configuration values the
// engines weigh), the sink of its log lines, console lines and warnings, and
// the run's progress counters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "storagetool/progress/bar.h"
#include "storagetool/progress/context.h"
#include "storagetool/ratelimit/rate_limiter.h"
#include "storagetool/transfer/sink.h"
#include "storagetool/transfer/transfer_error.h"
#include "vltclient/client.h"

namespace orvex::storagetool::transfer {

struct TransferSettings {
  int64_t partSize = -1;             // -ps; 0 or less: chosen by size
  int parallel = 5;                  // -p: parts of one object at once
  int64_t bigfileThreshold = 52428800;  // -threshold: from here on in parts
  bool verifyMd5 = false;            // -vmd5
  bool verifySha256 = false;         // -vsha256
  bool verifyLength = false;         // -vlength
  std::string checkpointDir;         // ensured by ensureCheckpointDirectory
  std::string payer;                 // request-payer header; empty: none
  std::string encodingType;          // -encoding-type
  std::string tempFileDir;           // -tempFileDir: where ranged downloads land first
  bool copyMetadata = false;         // -copy-metadata: -meta may replace even the source's md5chksum
  long jobsCacheCount = 1000000;     // defaultJobsCacheCount: tasks a folder's job pool holds waiting

  // Of the configuration file; the defaults are those of a missing key.
  int maxRetryCount = 3;                         // retries of one download request
  int64_t rateLimitThreshold = 0;                // bytes per second; below 10240 no limit
  ratelimit::RateLimiter::Timing rateLimitTiming;  // the limiter's clock and pause; the system's when empty
  std::string abortHttpStatusForResumableTasks;  // statuses that abort a resumable transfer
  bool checkSourceChange = false;                // a source changed under way fails the transfer
  bool showProgressBar = false;
  bool showBytesForCopy = false;     // folder copies count bytes, not objects
  bool humanReadableFormat = false;  // sizes of warning records
  bool faultTolerantMode = false;    // part bodies read what a shrinking file still holds
  bool fsyncForDownload = false;
  bool forceOverwriteForDownload = false;      // a read-only target is replaced
  bool skipCheckEmptyFolder = false;           // keys with blank folder segments are downloaded
  bool memoryEconomicalScanForUpload = false;  // folders are uploaded while walked
  bool accessTimeAccordingFolders = false;     // -at tests a folder's access time first
  bool panicForSymbolicLinkCircle = false;     // a link circle fails the upload
  int64_t writeBufferIoSize = 65536;           // download writer buffer
  int64_t readBufferIoSize = 8192;             // upload reader buffer, 4096 at least

  // The read buffer for `limit` bytes at most.
  int64_t readBufferFor(int64_t limit) const { return std::min(readBufferIoSize, limit); }
  // A size in warning records ("10B", or human-readable).
  std::string sizeText(int64_t n) const;
};

// The object attributes an upload or copy sets.
struct ObjectAttributes {
  std::map<std::string, std::string> metadata;  // -meta: standard headers and user metadata
  std::string acl;
  std::string storageClass;
};

// A local file as the caller found it before the transfer.
struct LocalFile {
  std::string path;
  int64_t size = 0;
  int64_t modifiedSecond = 0;
};

// What a test puts between the engines and the service; production
// engines have none.
struct TestSeams {
  // Runs before each part is sent; a failure fails that part as a transport
  // fault would.
  std::function<vltclient::Result<void>(int partNumber)> beforePart;
  // Replaces the pause before retry `attempt` of a download.
  std::function<void(int attempt)> sleepBeforeRetry;
};

class Engine {
 public:
  // `counters` are the run's; they outlive the engine.
  Engine(vltclient::VltClient& client, progress::Context& counters, TransferSettings settings, Sink sink = {},
         TestSeams seams = {})
      : client_(client),
        counters_(&counters),
        shared_(std::make_shared<const Shared>(Shared{std::move(settings), std::move(sink), std::move(seams)})) {}

  vltclient::VltClient& client() const { return client_; }
  // The client of the source region of cross-region copies; null when none
  // was made.
  vltclient::VltClient* crrClient = nullptr;
  const TransferSettings& settings() const { return shared_->settings; }
  // The run's progress counters, which every transfer of the engine adds to.
  progress::Context& counters() const { return *counters_; }
  const Sink& sink() const { return shared_->sink; }
  // Where warnings go (the command's warning report): the warning and its
  // record line; the tool log when unset.
  void setWarningSink(std::function<void(const std::string& warning, const std::string& record)> warn) {
    auto changed = std::make_shared<Shared>(*shared_);
    changed->sink.warn = std::move(warn);
    shared_ = std::move(changed);
  }
  void doLog(Level level, std::string_view message,
             std::source_location where = std::source_location::current()) const {
    shared_->sink.doLog(level, message, where);
  }
  // A line on the console the command gave the engine.
  void line(std::string_view line) const { shared_->sink.line(line); }
  // The request options of every call (the payer header when set).
  std::vector<vltclient::extensionOptions> requestOptions() const;

  // Records `warning`, as "<warningHead>, warn message [<warning>]" when the
  // engine works for one object.
  void warn(const std::string& warning, std::source_location where = std::source_location::current()) const;
  // The same engine working for one object: "size text, src --> dst" of its
  // warning records. A copy shares the settings and the sink (a new warning
  // sink is the changed engine's alone): one is made for each object.
  Engine forObject(std::string head) const {
    Engine one = *this;
    one.warningHead_ = std::move(head);
    return one;
  }
  // What forObject gave; empty for the engine of a whole command.
  const std::string& warningHead() const { return warningHead_; }

  // The test's gate before part `partNumber` is sent; none passes.
  vltclient::Result<void> beforePart(int partNumber) const;
  // The pause before retry `attempt` (0-based) of a download: up to
  // min(10, (attempt + 2) x a random fraction) seconds.
  void pauseBeforeRetry(int attempt) const;
  // Attempts of one download request: maxRetryCount + 1.
  int attempts() const;

 private:
  vltclient::VltClient& client_;
  progress::Context* counters_;
  struct Shared {
    TransferSettings settings;
    Sink sink;
    TestSeams seams;
  };
  std::shared_ptr<const Shared> shared_;
  std::string warningHead_;
};

// Deletes an object that must not stay (it failed verification, or its
// source changed before archiving); a failure is only a warning.
void deleteObjectQuietly(const Engine& engine, const std::string& bucket, const std::string& key);

// An object that failed its check after it was written (`written` names it
// in the log: "uploaded key", "copied key"): the mismatch logged, the object
// deleted, and the mismatch returned as the error of `kind`.
TransferError deleteMismatchedObject(const Engine& engine, const std::string& bucket, const std::string& key,
                                     const std::string& mismatch, const std::string& written, FailureKind kind,
                                     const std::string& requestId);

// The limiter of rateLimitThreshold (bytes per second): capacity ten times
// the rate; none below 10240.
std::shared_ptr<ratelimit::RateLimiter> createRateLimiter(const TransferSettings& settings);

// A bar for one object of `total` bytes over the engine's counters, which
// take `total` as their total stream: drawn when showProgressBar is on.
std::unique_ptr<progress::SingleBarChan> newObjectBar(const Engine& engine, int64_t total);

// The multipart engines' bar: none of their own when the caller gave `bar`;
// else a new object bar, which `bar` then points at.
std::unique_ptr<progress::SingleBarChan> ownBarUnlessGiven(const Engine& engine, int64_t total,
                                                           progress::SingleBarChan*& bar);

// The six standard content headers (exact names) out of `metadata`; the
// rest is user metadata.
void splitMetadata(const std::map<std::string, std::string>& metadata, vltclient::HttpHeader& headers,
                   std::map<std::string, std::string>& user);

}  // namespace orvex::storagetool::transfer
