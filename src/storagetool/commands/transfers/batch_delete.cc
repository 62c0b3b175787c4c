/*
 * Deletes a list of object keys in batches, each batch one DeleteObjects request on a worker pool.
 * Both entry points build a Run, which only refers to the caller's data, and runChunks hands it
 * index ranges of the key list. deleteChunk sends, repeats and records a request; failChunk takes
 * over when no repeat is left or the delete threw. The workers share the list file, the counters,
 * the bar and the first error, which is read only after the pool has shut down. options.counters
 * has no default and must be set.
 */
#include "storagetool/commands/transfers/batch_delete.h"

#include <atomic>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "storagetool/assist/hint.h"
#include "storagetool/framework/delete_reply.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// A failure that is no service error counts as passing, and so does a status outside 400 to 499;
// inside that range only 408 does. So a 503 is repeated and a 403 is final.
bool repeatable(const vltclient::Error& error) {
  if (!error.Service()) return true;
  const int status = getErrorInfo(error).status;
  return status < 400 || status >= 500 || status == 408;
}

// Indices into the whole list, so every key finds its record.
struct Chunk {
  // Half-open: `end` is one past the last key, so `end - begin` is the number of keys.
  size_t begin = 0, end = 0;
};

// Holds references, so the keys, options, list and bar must outlive the pool's workers.
struct Run {
  vltclient::VltClient& client;
  const std::string& bucket;
  const std::vector<std::string>& keys;
  DeleteListFile& list;
  const BatchDeleteOptions& options;
  progress::SingleBarChan& bar;
  // Workers can fail at the same moment; the first to get here sets `firstError`. That is first in
  // time, not in list order.
  std::once_flag firstErrorOnce;
  std::optional<vltclient::Error> firstError;

  void deleteChunk(Chunk chunk) {
    vltclient::DeleteObjectsInput in;
    in.Bucket = bucket;
    // A quiet reply leaves out the keys it deleted, and a key the reply does not name is counted
    // as failed below.
    in.Quiet = false;
    if (options.encodingType == "url") in.EncodingType = options.encodingType;
    for (size_t i = chunk.begin; i < chunk.end; ++i) in.Objects.push_back({keys[i], ""});
    std::vector<vltclient::extensionOptions> requestOptions;
    if (!options.payer.empty()) requestOptions.push_back(vltclient::WithReqPaymentHeader(options.payer));
    const int64_t length = static_cast<int64_t>(chunk.end - chunk.begin);
    progress::Context& counters = *options.counters;
    // `attempt` counts from 0, so a maxRetryCount of 3 allows four requests in all.
    for (int attempt = 0;; ++attempt) {
      const auto started = options.clock->steady();
      auto out = client.DeleteObjects(&in, requestOptions);
      const int64_t cost = MillisSince(*options.clock, started);
      if (out) {
        // Each key sent has one outcome; the keys the answer does not name failed.
        const auto outcomes = MatchDeleteReply(in.Objects, *out);
        // A request that succeeded can still hold refused keys. They are recorded and counted as
        // failed but do not set `firstError`, so the caller learns of them from the counters, not
        // from the result.
        int64_t deleted = 0;
        for (size_t i = 0; i < outcomes.size(); ++i) {
          // Outcomes are numbered within the chunk, records within the list: outcome 5 of the
          // chunk that begins at 1000 is record 1005.
          const size_t at = chunk.begin + i;
          const DeleteOutcome& o = outcomes[i];
          if (o.kind == DeleteOutcome::Kind::Deleted) {
            ++deleted;
            list.record(at, deletedRecord(bucket, keys[at], cost, out->StatusCode, out->RequestId));
          } else {
            const bool refused = o.kind == DeleteOutcome::Kind::Refused;
            list.record(at, refusedRecord(bucket, keys[at], cost, out->StatusCode,
                                          refused ? o.refused->Code : std::string(kUnansweredCode),
                                          refused ? o.refused->Message : std::string(kUnansweredMessage),
                                          out->RequestId));
          }
        }
        // Counted only once every key is recorded: a throw in the loop above leaves the counters
        // untouched for failChunk.
        const int64_t failed = length - deleted;
        counters.DeleteSucceedCount += deleted;
        counters.DeleteFailedCount += failed;
        counters.FinishedCount += length;
        counters.SucceedCount += deleted;
        counters.FailedCount += failed;
        bar.Send64(length);
        return;
      }
      const int retries = options.maxRetryCount;
      if (attempt < retries && repeatable(out.error())) {
        doLog(Level::WARN, fmt::format("Batch delete failed (retry {}/{}), will retry: {}", attempt + 1, retries,
                                       out.error().Message()));
        if (options.sleepBeforeRetry) {
          options.sleepBeforeRetry(attempt);
        } else {
          assist::SleepByCount(attempt);
        }
        continue;
      }
      return failChunk(chunk, out.error());
    }
  }

  // Every key of the chunk failed with `error`. Recorded before it is
  // counted: a recording that throws comes back here and counts once.
  void failChunk(Chunk chunk, const vltclient::Error& error) {
    const ErrorInfo info = getErrorInfo(error);
    for (size_t i = chunk.begin; i < chunk.end; ++i) {
      // Only a service error has a status, a code and a request id; other failures are recorded by
      // their message alone.
      list.record(i, error.Service()
                         ? failedBatchRecord(bucket, keys[i], info.status, info.code, info.message, info.requestId)
                         : failedRecord(bucket, keys[i], error.Message()));
    }
    const int64_t length = static_cast<int64_t>(chunk.end - chunk.begin);
    progress::Context& counters = *options.counters;
    std::call_once(firstErrorOnce, [&] { firstError = error; });
    counters.DeleteFailedCount += length;
    counters.FinishedCount += length;
    counters.FailedCount += length;
    bar.Send64(length);
  }
};

// Runs the keys [begin, end) in chunks and waits for them. An empty range queues nothing and
// succeeds.
vltclient::Result<void> runChunks(Run& run, size_t begin, size_t end, int jobs) {
  {
    concurrent::RoutinePool pool(jobs, run.options.jobsCacheCount);
    for (size_t at = begin; at < end; at += kDeleteChunk) {
      // The last chunk is cut to the range: 2500 keys give 0-1000, 1000-2000 and 2000-2500.
      Chunk chunk{at, std::min(end, at + kDeleteChunk)};
      // A chunk whose delete throws (out of memory, say) fails whole.
      concurrent::ExecuteCatching(
          pool, [&run, chunk] { run.deleteChunk(chunk); },
          [&run, chunk](const std::string& failure) { run.failChunk(chunk, vltclient::Error::Client(failure)); });
    }
    pool.ShutDown();
  }
  // Read without a lock, hence only after the block above has ended the workers.
  if (run.firstError) return vltclient::Fail(*run.firstError);
  return {};
}

int effectiveJobs(const BatchDeleteOptions& options) { return options.jobs >= 1 ? options.jobs : options.defaultJobs; }

}  // namespace

vltclient::Result<void> executeBatchDelete(vltclient::VltClient& client, const std::string& bucket,
                                           const std::vector<std::string>& keys, DeleteListFile& list,
                                           const BatchDeleteOptions& options, progress::SingleBarChan& bar) {
  Run run{client, bucket, keys, list, options, bar};
  return runChunks(run, 0, keys.size(), effectiveJobs(options));
}

vltclient::Result<void> executePosixBatchDelete(vltclient::VltClient& client, const std::string& bucket,
                                                const std::vector<std::string>& keys, DeleteListFile& list,
                                                const BatchDeleteOptions& options, progress::SingleBarChan& bar) {
  // The delete order puts every file before every folder.
  size_t firstFolder = 0;
  while (firstFolder < keys.size() && !keys[firstFolder].ends_with("/")) ++firstFolder;
  // Run keeps a reference to its options, so the copy without the encoding type needs a name that
  // lives as long as `run`.
  BatchDeleteOptions plain = options;
  plain.encodingType.clear();
  Run run{client, bucket, keys, list, plain, bar};
  if (auto ok = runChunks(run, 0, firstFolder, effectiveJobs(options)); !ok) return ok;
  // A single worker finishes a chunk before it takes the next; with more, a parent folder could be
  // reached before the folders inside it.
  return runChunks(run, firstFolder, keys.size(), 1);
}

}  // namespace orvex::storagetool::commands::transfers
