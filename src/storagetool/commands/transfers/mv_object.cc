// The move of one object, also every task of a folder move: the -u test,
// the dry run, the rename or the copy and delete, and its lines and
// records.
#include <fmt/format.h>

#include "storagetool/framework/client_setup.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/transfers/move_plan.h"
#include "storagetool/commands/transfers/mv_object.h"
#include "storagetool/commands/transfers/rename_moves.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/part_plan.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// Both deletes of a move go through here: that of the source and that of a copy being taken back.
// The result is returned unread, so cleanSource decides what a refusal means.
vltclient::Result<vltclient::DeleteObjectOutput> deleteObject(const transfer::Engine& engine, const std::string& bucket,
                                                              const std::string& key, const std::string& versionId) {
  vltclient::DeleteObjectInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.VersionId = versionId;
  return engine.client().DeleteObject(&in, engine.requestOptions());
}

}  // namespace

// Removes the source after its copy; on a refusal the copy this run made
// is taken back. The error of the failed source delete.
static std::optional<vltclient::Error> cleanSource(const transfer::Engine& engine, const MoveRequest& request,
                                                   bool copyMade) {
  const MoveSide& from = request.src;
  const MoveSide& to = request.dst;
  auto gone = deleteObject(engine, from.bucket, from.key, from.versionId);
  if (gone) {
    doLog(Level::INFO, fmt::format("Delete source key [{}] in the bucket [{}] successfully - request id [{}]", from.key,
                                   from.bucket, gone->RequestId));
    // An empty optional means the source is gone; a value is the refusal, which moveObject turns
    // into a failed result.
    return std::nullopt;
  }
  const ErrorInfo info = getErrorInfo(gone.error());
  engine.warn(fmt::format("Delete source key [{}] in the bucket [{}] failed - status [{}] - error code [{}] - "
                          "error message [{}] - request id [{}]",
                          from.key, from.bucket, info.status, info.code, info.message, info.requestId));
  // Only a final refusal takes the copy back, and only a copy this run
  // made; after a 404 or a 5xx the copy may be the only one left.
  if (takeBackCopy(info.status, copyMade)) {
    auto back = deleteObject(engine, to.bucket, to.key, "");
    if (back) {
      doLog(Level::INFO, fmt::format("Delete destination key [{}] in the bucket [{}] successfully - request id [{}]",
                                     to.key, to.bucket, back->RequestId));
    } else {
      const ErrorInfo again = getErrorInfo(back.error());
      engine.warn(fmt::format("Delete destination key [{}] in the bucket [{}] failed - status [{}] - error code [{}] - "
                              "error message [{}] - request id [{}]",
                              to.key, to.bucket, again.status, again.code, again.message, again.requestId));
    }
  }
  // The error of the source delete is returned even if taking back the copy failed too. That
  // second error only reaches the warning, and both objects may then remain.
  return gone.error();
}

// Works in a fixed order: read the metadata, stop if the run is aborted, apply the -u test, end a
// dry run, and only then rename, or copy and delete. For the outcomes written here, ConsoleOnly
// leaves out the reports, RecordOnly leaves out the console lines, and any other mode gets both.
ObjectResult moveObject(TransferRun& run, const transfer::Engine& engine, const MoveRequest& request,
                        const std::optional<framework::MetaContext>& listed, Reporting mode,
                        progress::SingleBarChan* bar) {
  const MoveSide& from = request.src;
  const MoveSide& to = request.dst;
  const std::string suffix = versionSuffix(from.versionId);
  const std::string route =
      fmt::format("vlt://{}/{}{} --> vlt://{}/{}", from.bucket, from.key, suffix, to.bucket, to.key);
  // A listed object saves the stat request. A failed stat is kept in meta and not returned at
  // once, because the -u test and the dry run each treat an unreadable source in their own way.
  transfer::Result<framework::MetaContext> meta =
      listed ? transfer::Result<framework::MetaContext>(*listed) : transfer::statObject(engine, from.bucket, from.key, from.versionId);
  // The size opens each record written here, and the readers in recover_records.cc take the text
  // before the first comma and space as that field, so n/a keeps it filled when there is no
  // metadata.
  const std::string size = meta ? assist::ShownBytes(meta->Size, run.ctx.settings.humanReadableFormat) : "n/a";
  Console& console = run.ctx.console;
  // Worked out once, before anything is moved, so the bar gets the same amount whichever path
  // finishes the object.
  const int64_t weight = progressWeight(meta ? std::optional<int64_t>(meta->Size) : std::nullopt,
                                        run.plan.engine.partSize, run.plan.engine.bigfileThreshold);
  // Called for unchanged objects, successful dry runs and finished moves. The fail and refuse
  // paths do not call it, so a failed object leaves the bar where it was.
  auto advance = [&] {
    if (bar) bar->Send(weight);
  };
  // A rename or copy that failed (or its source that could not be read).
  auto fail = [&](const std::string& message, int64_t cost, const ErrorInfo& info) {
    if (mode != Reporting::ConsoleOnly) {
      // checkAbort sees the error before the record is written. A ConsoleOnly move skips this
      // block, so its failures do not reach checkAbort.
      run.reports.checkAbort(info, {400, 401, 405});
      run.reports.failedLogger->doRecord(fmt::format("{}, {}, cost [{}], status [{}], error code [{}], error message [{}], request id [{}]",
                                         size, route, cost, info.status, info.code, info.message, info.requestId));
    }
    if (mode == Reporting::RecordOnly) recordCost(run.reports, cost);
    else console.line(assist::TerminalLine(fmt::format("\nMove failed, {}, cost [{}], {}", route, cost, message)));
    return failedWith(message);
  };
  // A -u decision that ended the move.
  auto refuse = [&](const std::string& message) {
    // Unlike fail, this does not consult checkAbort and writes n/a for cost, status, error code
    // and request id. That run of n/a fields is one of the openings by which trailingStart finds
    // the end of the route.
    if (mode != Reporting::ConsoleOnly) {
      run.reports.failedLogger->doRecord(fmt::format("{}, {}, n/a, n/a, n/a, error message [{}], n/a", size, route, message));
    }
    if (mode != Reporting::RecordOnly) console.line(assist::TerminalText(fmt::format("{}, {}", route, message)));
    return failedWith(message);
  };
  // Stands ahead of every request that changes a bucket, so a task that finds the run aborted
  // leaves both source and destination as they were.
  if (objectTransfers(run).recordIfAborted(mode, size, route)) return failedWith("Task is aborted");
  // Folder objects of a file-system bucket go with the folder clean-up.
  const bool keepSource = request.isPosix && from.key.ends_with("/");
  // The -u test comes before the dry run, so with both options an unchanged object is reported as
  // skipped and not as one that would be moved.
  if (run.plan.update) {
    // Stays true when the source or the destination is reported missing, since neither case
    // assigns it; a move to a key that does not exist yet therefore goes ahead.
    bool changed = true;
    if (!meta) {
      // A source the service says is not there goes on, to fail below.
      if (!meansMissing(transfer::serviceStatus(meta.error()))) return refuse("skip since the status of source is unknown");
    } else if (auto target = transfer::statObject(engine, to.bucket, to.key, ""); target) {
      changed = isChangedWithMeta(meta->Size, vltclient::UnixSeconds(meta->LastModified), target->Size,
                                  vltclient::UnixSeconds(target->LastModified), run.args.lastModifyOnly);
    } else if (!meansMissing(transfer::serviceStatus(target.error()))) {
      return refuse("skip since the status of source is unknown");
    }
    if (!changed) {
      // The destination is as new: only the source goes, and the
      // destination is never taken back, since this run did not write it.
      if (!run.plan.dryRun && !keepSource) {
        if (auto refused = cleanSource(engine, request, false)) return refuse(refused->Message());
      }
      // Reached also when nothing was deleted, in a dry run or for a kept folder object, so these
      // count as progress too.
      advance();
      if (mode != Reporting::ConsoleOnly) {
        run.reports.succeedLogger->doRecord(fmt::format("{}, n/a, {}, n/a, n/a, success message [skip since the source is not changed], n/a", size, route));
      }
      if (mode != Reporting::RecordOnly) {
        console.line(assist::TerminalText(fmt::format("{}, {}, skip since the source is not changed", size, route)));
      }
      return Skipped{};
    }
  }
  // Ends the move before the first rename, copy or delete below. The source delete of an unchanged
  // object lies above this point, which is why it tests dryRun itself. An unreadable source still
  // fails the object here.
  if (run.plan.dryRun) {
    if (!meta) {
      if (mode != Reporting::ConsoleOnly) {
        run.reports.failedLogger->doRecord(fmt::format("{}, {}, n/a, n/a, n/a, error message [dry run done], n/a", size, route));
      }
      if (mode != Reporting::RecordOnly) {
        const std::string line = fmt::format("\nMove dry run failed, {}, error [{}]", route, meta.error().message);
        doLog(Level::INFO, line);
        console.line(assist::TerminalLine(line));
      }
      return failedOf(meta.error());
    }
    advance();
    if (mode != Reporting::ConsoleOnly) run.reports.succeedLogger->doRecord(fmt::format("{}, n/a, {}, n/a, n/a, success message [dry run done], n/a", size, route));
    if (mode != Reporting::RecordOnly) {
      console.line(assist::TerminalLine(fmt::format("\nMove dry run successfully, {}, {}", size, route)));
    }
    return Done{};
  }
  // From here on meta holds a value, and the copy code below dereferences it without another test.
  // The cost is 0 because the clock has not started.
  if (!meta) return fail(meta.error().message, 0, transfer::InfoOf(meta.error()));
  // Started after the metadata reads and the -u test, so the cost covers the rename, or the copy
  // together with the source delete.
  const auto started = run.ctx.clock.steady();
  auto elapsed = [&] { return MillisSince(run.ctx.clock, started); };
  int status = 0;
  std::string requestId;
  // A rename needs no source delete after it. A key ending in a slash is copied even when
  // canRename is set: with isPosix also set, docs/ is copied and its source kept, while docs/a.txt
  // is renamed.
  if (request.canRename && !from.key.ends_with("/")) {
    auto renamed = doRename(engine.client(), {from.bucket, from.key, to.key, run.ctx.payer}, engine.requestOptions());
    if (!renamed) return fail(renamed.error().Message(), elapsed(), getErrorInfo(renamed.error()));
    status = renamed->StatusCode;
    requestId = renamed->RequestId;
  } else {
    const transfer::CopySource source{from.bucket, from.key, from.versionId, *meta};
    // In a folder move the run's bar counts objects: no bar of bytes per object.
    progress::NilSingleBarChan quiet;
    // Either limit is enough to choose copyBigObject, and both include equality. With a
    // bigfileThreshold above kMaxPartSize, an object of exactly kMaxPartSize bytes still goes that
    // way.
    auto copied =
        meta->Size >= engine.settings().bigfileThreshold || meta->Size >= transfer::kMaxPartSize
            ? transfer::copyBigObject(engine, source, to.bucket, to.key, request.attributes, bar ? &quiet : nullptr)
            : transfer::copySmallObject(engine, source, to.bucket, to.key, request.attributes);
    if (!copied) return fail(copied.error().message, elapsed(), transfer::InfoOf(copied.error()));
    status = copied->status;
    requestId = copied->requestId;
    // The delete must stay behind the check of copied: a failed copy returns above and leaves the
    // source in place.
    if (!keepSource) {
      // Passing true marks the destination as written by this run, which lets cleanSource take it
      // back. A refused delete fails the whole move although the copy itself succeeded.
      if (auto refused = cleanSource(engine, request, true)) {
        return fail(refused->Message(), elapsed(), getErrorInfo(*refused));
      }
    }
  }
  advance();
  const int64_t cost = elapsed();
  if (mode != Reporting::ConsoleOnly) {
    run.reports.succeedLogger->doRecord(fmt::format("{}, n/a, {}, cost [{}], status [{}], success message [move succeed], request id [{}]",
                                        size, route, cost, status, requestId));
  }
  // recordCost takes the place of the console line, as it does in fail. Skipped objects and dry
  // runs return earlier and add no cost.
  if (mode == Reporting::RecordOnly) {
    recordCost(run.reports, cost);
  } else {
    const std::string line = fmt::format("Move successfully, {}, {}, cost [{}], status [{}], request id [{}]", size,
                                         route, cost, status, requestId);
    console.line("\n" + assist::TerminalText(line));
    doLog(Level::DEBUG, line);
  }
  return Done{};
}

}  // namespace orvex::storagetool::commands::transfers
