// The folder moves of mv (-r): one rename of the whole folder where the
// bucket allows it, else object by object while the listing goes on, with
// the folders left behind in a file-system bucket removed afterwards.
#include <atomic>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/object_meta.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/transfers/empty_folders.h"
#include "storagetool/commands/transfers/move_plan.h"
#include "storagetool/commands/transfers/mv_folders.h"
#include "storagetool/commands/transfers/mv_object.h"
#include "storagetool/commands/transfers/object_workers.h"
#include "storagetool/commands/transfers/rename_moves.h"
#include "storagetool/commands/transfers/scan_vlt_dir.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/folder_filters.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// Leaves out the version ID. The same text serves the messages of a folder rename and labels the
// tasks given to the workers.
std::string routeOf(const MoveRequest& r) {
  return fmt::format("vlt://{}/{} --> vlt://{}/{}", r.src.bucket, r.src.key, r.dst.bucket, r.dst.key);
}

// A failed request as the failure of `kind`: logged at ERROR now, its line
// (escaped on a terminal) printed once by the run.
std::unexpected<common::CliErrorType> loggedFailure(common::ErrKind kind, const vltclient::Error& error,
                                                    std::string_view prefix) {
  return assist::FailWith(kind, assist::TerminalLine(doLogError(error, Level::ERROR, prefix).text));
}

}  // namespace

static common::Result<> movePosixDir(TransferRun& run, const MoveRequest& request);
// The per-object way: the source listed page by page, one task per object,
// then in a file-system bucket the folders left behind removed.
static common::Result<> moveDir(TransferRun& run, const MoveRequest& request);
// The folder objects left under the listing prefix, deepest first.
// UncompeletedError after the clean-up's listing failed.
static common::Result<> cleanFolders(TransferRun& run, const MoveRequest& request);

// Expects a request whose canRename is set and a run without filters, as runMove makes sure. With
// no target name, which happens for -flat into an empty key, it falls back to the move object by
// object.
common::Result<> moveIfCanRename(TransferRun& run, const MoveRequest& request) {
  auto target = renameFolderTarget(request.src.key, request.dst.key, run.args.flat);
  if (!target) return startMoveDir(run, request);
  // Only this copy gets the final folder name. The object by object way needs the original
  // destination, because it adds the folder name to each key itself.
  MoveRequest renamed = request;
  renamed.dst.key = *target;
  return movePosixDir(run, renamed);
}

// Renames the folder with one request, so there are no tasks, no progress bar and no clean-up of
// folders afterwards. The destination key must already be the full new name.
static common::Result<> movePosixDir(TransferRun& run, const MoveRequest& request) {
  const MoveSide& from = request.src;
  const MoveSide& to = request.dst;
  // Asked before the dry run is looked at, so a dry run without -f asks too. Answering no ends the
  // command without an error.
  if (!run.args.batch.force &&
      !run.ctx.console.confirm(fmt::format("Do you want move key [{}] in the bucket [{}] to key [{}] in the bucket "
                                           "[{}] ? Please input (y/n) to confirm:",
                                           from.key, from.bucket, to.key, to.bucket))) {
    return {};
  }
  const std::string route = routeOf(request);
  if (run.plan.dryRun) {
    run.ctx.console.line("\nMove dry run done, " + route);
    doLog(Level::DEBUG, "Move dry run done, " + route);
    return {};
  }
  const auto started = run.ctx.clock.steady();
  // The clock is read right before and right after the request, so the cost leaves out the time
  // spent waiting for an answer to the question.
  auto renamed = doRenameDir(*run.ctx.client, {from.bucket, from.key, to.key, run.ctx.payer}, run.ctx.payerOptions());
  const int64_t cost = MillisSince(run.ctx.clock, started);
  if (!renamed) {
    return loggedFailure(common::ErrKind::Executed, renamed.error(),
                         fmt::format("\nMove failed, {}, cost [{}]", route, cost));
  }
  const std::string line = fmt::format("Move successfully, {}, cost [{}], status [{}], request id [{}]", route, cost,
                                       renamed->StatusCode, renamed->RequestId);
  // The console gets the line through TerminalText and the log gets it as it is. The newline is
  // added outside that call, so it is not treated as part of the text.
  run.ctx.console.line("\n" + assist::TerminalText(line));
  doLog(Level::DEBUG, line);
  return {};
}

// The shared entry to the move object by object, used by runMove directly and by moveIfCanRename
// as its fallback. The parameters and the log line come from inside the callback, in front of the
// actual move.
common::Result<> startMoveDir(TransferRun& run, const MoveRequest& request) {
  return ensureBucketsAndStartAction(
      run, {request.src.bucket, request.dst.bucket},
      [&]() -> common::Result<> {
        printParams(run, true, false, false, false);
        doLog(Level::INFO, fmt::format("Move objects from cloud folder [{}] in the bucket [{}] to cloud folder [{}] "
                                       "in the bucket [{}] ",
                                       request.src.key, request.src.bucket, request.dst.key, request.dst.bucket));
        return moveDir(run, request);
      },
      false);
}

// Lists and moves at the same time: each listed entry that passes the filters, has a destination
// and is confirmed becomes a task for the workers. After the listing it sets the bar's total,
// waits for the tasks, cleans up folders and closes the record. The listing's own failure is kept
// until then, so tasks already handed out still finish.
static common::Result<> moveDir(TransferRun& run, const MoveRequest& request) {
  const auto start = recordStartWithTitles(run, "object size");
  const transfer::Engine engine = makeEngine(run);
  // Gives two prefixes: the one to list and the one to cut from each key. For a/src/f.txt, cutting
  // "a/" keeps src in the new key and cutting "a/src/" drops it.
  const transfer::RelativePrefix rp = transfer::getRelativePrefix(run.args.flat, request.src.key);
  // From here on the source key is the listing prefix, also for the clean-up; the request as it
  // was given stays untouched.
  MoveRequest listing = request;
  listing.src.key = rp.listing;
  auto bar = progress::NewBar(run.ctx.settings.showProgressBar, run.ctx.counters);
  bar->SetTemplate("{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}");
  // Questions and the bar would share the console: without -f it waits.
  if (run.args.batch.force) bar->Start();
  std::atomic<int64_t> weights{0}, bytes{0}, submitted{0};
  // Declared outside the block because it is read only after the workers are gone.
  vltclient::Result<> listed;
  {
    // Tasks use the run and the engine by reference and the bar by pointer. All three are declared
    // before the workers and so outlive them.
    Workers workers(run, run.plan.jobs, run.plan.engine.jobsCacheCount);
    const ScanListing scan{listing.src.bucket, listing.src.key, "move", run.args.batch.encodingType,
                           run.args.batch.posix};
    listed = scanVltDirAndDoAction2(
        *run.ctx.client, scan, listing.src.key,
        [&](const vltclient::Content& e) {
          // False is returned only after an abort; a skipped entry returns true so that the
          // listing goes on.
          if (run.reports.aborted()) return false;
          // Keys ending with "/" pass without the filters unless matchFolder is set.
          const bool folderKey = e.Key.ends_with("/");
          if ((!folderKey || run.args.matchFolder) &&
              run.plan.filter.ifNotMatchDownload(e.Key, transfer::unixSecondsOf(e.LastModified))) {
            return true;
          }
          // Without a destination, as for the source folder's own key under -flat, the entry is
          // skipped and not counted.
          auto target = folderMoveDestination(e.Key, rp.strip, listing.dst.key, run.args.flat);
          if (!target) return true;
          if (!run.args.batch.force &&
              !run.ctx.console.confirm(fmt::format("Do you want [move] key [{}] in the bucket [{}] to key [{}] in the "
                                                   "bucket [{}] ? Please input (y/n) to confirm:",
                                                   e.Key, listing.src.bucket, *target, listing.dst.bucket))) {
            return true;
          }
          const framework::MetaContext meta = assist::metaContextOf(e);
          // Reached only by entries that become tasks, so a filtered or declined key does not
          // inflate the total.
          weights += progressWeight(e.Size, run.plan.engine.partSize, run.plan.engine.bigfileThreshold);
          bytes += std::max<int64_t>(e.Size, 1);
          submitted += 1;
          // Each task owns its request, because the next entries get other keys while this one may
          // still be waiting.
          MoveRequest task = listing;
          task.src.key = e.Key;
          task.dst.key = *target;
          // The task captures its request and metadata by value, since the listed entry is only
          // borrowed here. Its result goes into the counters, which decide the outcome at the end.
          workers.run(routeOf(task), [&run, &engine, task, meta, barPtr = bar.get()] {
            countResult(run.ctx.counters, moveObject(run, engine, task, meta, Reporting::RecordOnly, barPtr), 0, 1);
          });
          return true;
        },
        [&run] { return run.reports.aborted(); });
    if (run.reports.aborted()) {
      doLog(Level::ERROR,
            "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
    }
    doLog(Level::INFO, fmt::format("Number of objects to move [{}]", submitted.load()));
    auto& c = run.ctx.counters;
    // The totals are final only now that the listing is over; until then the tasks already running
    // have counted against an open total.
    c.TotalCount = submitted.load();
    c.TotalStream = -1;
    bar->SetTotalCount(weights.load());
    // All questions have been answered by this point, so the bar can take the console.
    if (!run.args.batch.force) bar->Start();
    // Waits inside the block, so no task is left running when the bar, the clean-up and the
    // counters are dealt with.
    workers.wait();
  }
  bar->WaitToFinished();
  // Folders can be empty only after the tasks have finished. After an abort or a dry run the
  // sources are still there, so nothing is cleaned.
  if (request.isPosix && !run.reports.aborted() && !run.plan.dryRun) {
    if (auto cleaned = cleanFolders(run, listing); !cleaned) return cleaned;
  }
  const auto& c = run.ctx.counters;
  run.reports.recordEndWithMetricsV2(start, submitted.load(), c.SucceedStream.load(), -1);
  // A failed listing is reported ahead of failed objects, because it means that some sources may
  // never have been seen.
  if (!listed) {
    return loggedFailure(common::ErrKind::Uncompleted, listed.error(),
                         fmt::format("\nList objects from bucket [{}] to move failed", request.src.bucket));
  }
  // One failed object is enough to make the whole move uncompleted, even if the listing and all
  // other moves succeeded.
  if (c.FailedCount > 0) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

// Gets the request with the listing prefix as its source key, so it cleans the same range that was
// moved. The counter is shared: the clean-up receives it and the hint reads it for its message,
// which is why it is atomic and declared before the hint.
static common::Result<> cleanFolders(TransferRun& run, const MoveRequest& request) {
  std::atomic<int64_t> folders{0};
  vltclient::Result<> cleaned;
  {
    // The inner block ends the hint's life before a failure is logged and returned.
    assist::HintV2 hint;
    hint.MessageFunc = [&folders] {
      const int64_t n = folders.load();
      // The number is shown only once it is above 0, so the message starts without brackets.
      return fmt::format("Waitting for clean up move surplus {}", n > 0 ? fmt::format("[{}]", n) : "");
    };
    hint.Start();
    cleaned = cleanEmptyDir(*run.ctx.client,
                            {request.src.bucket, request.src.key, run.args.batch.encodingType, run.ctx.payerOptions(),
                             &run.ctx.clock},
                            folders);
  }
  if (cleaned) return {};
  return loggedFailure(common::ErrKind::Uncompleted, cleaned.error(),
                       fmt::format("\nList source dir from bucket [{}] to clean failed", request.src.bucket));
}

}  // namespace orvex::storagetool::commands::transfers
