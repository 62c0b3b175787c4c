// The worker pool of a multipart transfer: every part of the plan that is
// not yet complete goes to a pool of `parallel` workers.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/bar.h"
#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

// `skipDone(part)` for each complete part, `send(part)` on a worker for each
// other one; stops submitting once `run.abort` is set, or when the pool
// refuses a part (kept in run.failure, as is the failure of a send that
// throws). `ownBar` starts after the last submission; returns when every
// submitted part is through.
template <class Run, class Part, class SkipDone, class Send>
void sendPendingParts(const Engine& engine, Run& run, const std::vector<Part>& parts,
                      progress::SingleBarChan* ownBar, SkipDone&& skipDone, Send&& send) {
  concurrent::RoutinePool pool(std::max(engine.settings().parallel, 1), 10000);
  for (const Part& part : parts) {
    if (run.abort.load() == 1) break;
    if (part.IsCompleted) {
      skipDone(part);
      continue;
    }
    auto submitted = pool.Submit([&send, &run, part]() -> std::any {
      concurrent::RunCatching([&] { send(part); },
                              [&](const std::string& failure) { run.failure.keep(TransferError::Plain(failure)); });
      return {};
    });
    if (!submitted) {
      run.failure.keep(TransferError::Of(submitted.error()));
      break;
    }
  }
  if (ownBar) ownBar->Start();
  pool.ShutDown();
}

// Marks part `partNumber` of `parts` (the plan of `record`) complete, with
// `etag` where the kind of part keeps one, and rewrites the checkpoint at
// `checkpointPath`. The caller holds the run's lock. Errors: "part [%d] is
// not in the checkpoint", the write's.
template <class Record, class Part>
Result<> completePart(Record& record, std::vector<Part>& parts, int partNumber, const std::string& etag,
                      const std::string& checkpointPath) {
  const size_t index = size_t(partNumber) - 1;
  if (partNumber < 1 || index >= parts.size())
    return Fail(TransferError::Plain(fmt::format("part [{}] is not in the checkpoint", partNumber)));
  Part& done = parts[index];
  if constexpr (requires { done.ETag; }) done.ETag = etag;
  done.IsCompleted = true;
  if (auto written = recordCheckpointFile(checkpointPath, record); !written)
    return Fail(TransferError::Of(written.error()));
  return {};
}

}  // namespace orvex::storagetool::transfer
