/*
 * Moves cloud objects, either by a server-side rename or by a copy followed by deleting the
 * source. run checks the command line, works out whether renaming is possible, and then sends one
 * object through single or a whole prefix through moveDir. moveDir lists the source and queues a
 * moveObject call for each key that passes the filters and the prompt. moveObject does the actual
 * work for both routes and reports its result as a number. The members set by run are read by the
 * pool's workers without a lock, so they must be final before moveDir starts.
 */
#include "storagetool/command/transfers/mv_command.h"

#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/transfers/cp_folders.h"
#include "storagetool/command/transfers/move_plan.h"
#include "storagetool/command/transfers/transfer_help.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/listing.h"
#include "storagetool/transfer/part_plan.h"

namespace orvex::storagetool::command::transfers {
namespace {

// Carries no text of its own; callers print the reason before returning it.
common::Result<> invalid() { return assist::FailNamed(assist::kInvalidArgsError); }

// One end of a move. Only a source carries a versionId; destinations are built with an empty one.
struct Side {
  std::string bucket, key, versionId;
};

// Returns the client's result unchanged, because moveObject needs the status of a refusal to
// decide whether the copy may be taken back.
vltclient::Result<vltclient::DeleteObjectOutput> deleteSource(const transfer::Engine& engine, const Side& from) {
  vltclient::DeleteObjectInput in;
  in.Bucket = from.bucket;
  in.Key = from.key;
  in.VersionId = from.versionId;
  return engine.client().DeleteObject(&in, engine.requestOptions());
}

class MvCommand : public CpFolders {
 public:
  // Flags are bound to members in define, after init has run; action and help then rely on those
  // values.
  MvCommand() : CpFolders("mv", {"cloud_url cloud_url [options...]"}, "move objects", false) {
    define = [this](FlagSet& flags) {
      init();
      defineBasic(flags);
      flags.Bool(&recursive, "r", false, "");
      flags.Bool(&force, "f", false, "");
      flags.Bool(&update, "u", false, "");
      flags.Bool(&flat, "flat", false, "");
      flags.String(&versionId, "versionId", "", "");
    };
    action = [this] { return run(); };
    help = [this] { printMvHelp(features::GetFeatureConstrains(getKey())); };
  }

 private:
  common::Result<> run();
  common::Result<> moveDir(const transfer::Engine& engine, const Side& from, const Side& to);
  // One object: 1 moved (or would be), 2 unchanged under -u, 0 failed.
  int moveObject(const transfer::Engine& engine, const Side& from, const Side& to,
                 const std::optional<command::MetaContext>& listed, int mode);

  // Filled by run before a move starts; handed to the copy calls but not to the rename request.
  transfer::ObjectAttributes attributes_;
  // True only when the source bucket's status is "enabled" and source and destination share that
  // bucket.
  bool canRename_ = false;
};

// Checks go from cheap to costly: the text of the URLs and options first, then the bucket status,
// then the resolved keys. Nothing is moved until they have passed.
common::Result<> MvCommand::run() {
  auto urls = prepareUrls();
  if (!urls) return common::Fail(urls.error());
  if (urls->mode != TransferMode::Copy) {
    printLine(fmt::format("Error: The source url [{}] or the destination url [{}] is not the valid cloud_url!",
                          urls->source, urls->destination));
    return invalid();
  }
  // Compares the URLs as typed. Different spellings that resolve to one object are caught later,
  // by movesOntoItself for a single object.
  if (urls->source == urls->destination) {
    printLine(fmt::format("Error: The source url [{}] and the destination url [{}] are same!", urls->source,
                          urls->destination));
    return invalid();
  }
  if (auto ok = checkEncodingType(); !ok) return ok;
  const auto params = checkParams(acl, sc, metadata);
  if (!params) return assist::FailNamed(assist::kExecutedError);
  attributes_ = {params->metadata.value_or(std::map<std::string, std::string>{}), params->acl, params->storageClass};
  auto from = splitCloudUrl(urls->source);
  // When the source URL does not split, its error is carried into `to`, so the one check below
  // covers both URLs.
  auto to = from ? splitCloudUrl(urls->destination) : from;
  if (!to) {
    printError(to.error());
    return invalid();
  }
  Side source{from->bucket, from->key, versionId}, destination{to->bucket, to->key, ""};
  printStart();
  auto status = checkBucketFSStatus(source.bucket);
  if (!status) {
    printError(status.error());
    return assist::FailNamed(assist::kCheckBucketStatusError);
  }
  isPosix = *status == "enabled";
  // Needs isPosix from the line before; moves between two buckets take the copy route even if the
  // source bucket could rename.
  canRename_ = isPosix && source.bucket == destination.bucket;
  if (auto ok = checkMoveLimits(jobs, parallel); !ok) return ok;
  if (!recursive) {
    if (source.key.empty()) {
      printLine("Error: The source object key is empty!");
      return invalid();
    }
    // The final key has to be resolved before movesOntoItself compares it with the source key.
    destination.key = singleMoveDestination(source.key, destination.key);
    // Moving the current version onto its own key would delete the only
    // copy; another version moved there is a restore.
    if (movesOntoItself(source.bucket, source.key, source.versionId, destination.bucket, destination.key)) {
      printLine(fmt::format("Error: The source url [{}] and the destination url [{}] are the same object!",
                            urls->source, urls->destination));
      return invalid();
    }
    ensureParentFolder(destination.bucket, destination.key, params->acl);
    // Passing no listed metadata makes moveObject stat the source itself.
    return single(
        {source.bucket, destination.bucket},
        [&](int mode) { return moveObject(makeEngine(), source, destination, std::nullopt, mode); }, false, false);
  }
  // moveDir moves objects while it is still listing, so with nested prefixes the walk could meet
  // keys this run has just written.
  if (urlsNested(source.bucket, destination.bucket, urls->source, urls->destination)) {
    printLine("The source cloud_url and the destination cloud_url are nested");
    return invalid();
  }
  ensureParentFolder(destination.bucket, destination.key, params->acl);
  return ensureBucketsAndStartAction(
      {source.bucket, destination.bucket},
      [&]() -> common::Result<> {
        printParams(true, false, false, false);
        doLog(Level::INFO, fmt::format("Move objects from cloud folder [{}] in the bucket [{}] to cloud folder [{}] "
                                       "in the bucket [{}] ",
                                       source.key, source.bucket, destination.key, destination.bucket));
        return moveDir(makeEngine(), source, destination);
      },
      false);
}

// Looks up the source, applies -u and dry run, then renames or copies and deletes. The mode picks
// the outputs: kRecordOnly writes reports, kConsoleOnly prints, and another value does both.
int MvCommand::moveObject(const transfer::Engine& engine, const Side& from, const Side& to,
                          const std::optional<command::MetaContext>& listed, int mode) {
  const std::string suffix = versionSuffix(from.versionId);
  const std::string route =
      fmt::format("vlt://{}/{}{} --> vlt://{}/{}", from.bucket, from.key, suffix, to.bucket, to.key);
  // A listed object saves a request, but moveDir fills in only its size, ETag and modification
  // time.
  transfer::Result<command::MetaContext> meta =
      listed ? transfer::Result<command::MetaContext>(*listed) : transfer::statObject(engine, from.bucket, from.key, from.versionId);
  // Falls back to "n/a" so that the abort and failure records below can be written even when the
  // lookup failed.
  const std::string size = meta ? normalizeBytes(meta->Size) : "n/a";
  // Returns 0, the failed result, so that callers can report and leave in one statement.
  auto fail = [&](const std::string& message, int64_t cost, const ErrorInfo& info) {
    if (mode != kConsoleOnly) {
      failedLogger->doRecord(fmt::format("{}, {}, cost [{}], status [{}], error code [{}], error message [{}], request id [{}]",
                                         size, route, cost, info.status, info.code, info.message, info.requestId));
    }
    if (mode != kRecordOnly) printLine(fmt::format("\nMove failed, {}, cost [{}], {}", route, cost, message));
    return 0;
  };
  // Jobs still queued when the run aborts are recorded as failed instead of vanishing from the
  // report.
  if (mode == kRecordOnly && aborted()) {
    failedLogger->doRecord(fmt::format("{}, {}, n/a, n/a, error code [AbortError], error message [Task is aborted], n/a",
                                       size, route));
    return 0;
  }
  if (!meta) return fail(meta.error().message, 0, transfer::InfoOf(meta.error()));
  bool copyMade = false;
  if (update) {
    auto target = transfer::statObject(engine, to.bucket, to.key, "");
    // Starts as true so that a missing destination is moved. An error that does not mean missing
    // fails the object, since deleting or overwriting on an unknown state could lose data.
    bool changed = true;
    if (target) {
      changed = isChangedWithMeta(meta->Size, std::chrono::system_clock::to_time_t(meta->LastModified), target->Size,
                                  std::chrono::system_clock::to_time_t(target->LastModified), lastModifyOnly);
    } else if (!meansMissing(transfer::serviceStatus(target.error()))) {
      return fail("skip since the status of source is unknown", 0, transfer::InfoOf(target.error()));
    }
    // Unchanged still means the source is deleted, except for a folder key such as "a/" in a
    // bucket with isPosix set, which stays. A dry run leaves before the delete.
    if (!changed) {
      if (dryRun) return 2;
      // The destination is as new: only the source goes, and it is never
      // taken back, since this run did not write it.
      if (!(isPosix && from.key.ends_with("/"))) {
        if (auto gone = deleteSource(engine, from); !gone) {
          return fail(gone.error().Message(), 0, getErrorInfo(gone.error()));
        }
      }
      if (mode != kConsoleOnly) {
        succeedLogger->doRecord(fmt::format("{}, n/a, {}, n/a, n/a, success message [skip since the source is not changed], n/a", size, route));
      }
      if (mode != kRecordOnly) printLine(fmt::format("{}, {}, skip since the source is not changed", size, route));
      return 2;
    }
  }
  // Placed after the -u comparison, so a dry run returns 2 for unchanged objects and 1 for those
  // that would move.
  if (dryRun) {
    if (mode != kConsoleOnly) succeedLogger->doRecord(fmt::format("{}, n/a, {}, n/a, n/a, success message [dry run done], n/a", size, route));
    if (mode != kRecordOnly) printLine(fmt::format("\nMove dry run successfully, {}, {}", size, route));
    return 1;
  }
  // Started after the lookups, so the reported cost covers the rename, or the copy and delete, but
  // not the stat requests.
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  };
  // Both come from the rename or the copy; a successful delete does not replace them.
  int status = 0;
  std::string requestId;
  // A rename is a single request, so there is no source to delete and no copy to take back. Folder
  // keys go to the copy branch even when renaming is possible.
  if (canRename_ && !from.key.ends_with("/")) {
    vltclient::RenameFileInput in;
    in.Bucket = from.bucket;
    in.Key = from.key;
    in.NewObjectKey = to.key;
    in.RequestPayer = payer;
    auto renamed = engine.client().RenameFile(&in, engine.requestOptions());
    if (!renamed) return fail(renamed.error().Message(), elapsed(), getErrorInfo(renamed.error()));
    status = renamed->StatusCode;
    requestId = renamed->RequestId;
  } else {
    const transfer::CopySource source{from.bucket, from.key, from.versionId, *meta};
    // Both limits are inclusive: with a bigfileThreshold of 100 bytes, an object of 100 bytes goes
    // to copyBigObject and one of 99 to copySmallObject, provided both are below kMaxPartSize. The
    // second test matters when the threshold is set above kMaxPartSize.
    auto copied = meta->Size >= engine.settings().bigfileThreshold || meta->Size >= transfer::kMaxPartSize
                      ? transfer::copyBigObject(engine, source, to.bucket, to.key, attributes_, nullptr)
                      : transfer::copySmallObject(engine, source, to.bucket, to.key, attributes_);
    // Leaving here keeps the source in place; it may be deleted only once the copy has succeeded.
    if (!copied) return fail(copied.error().message, elapsed(), transfer::InfoOf(copied.error()));
    copyMade = true;
    status = copied->status;
    requestId = copied->requestId;
    if (!(isPosix && from.key.ends_with("/"))) {
      auto gone = deleteSource(engine, from);
      if (!gone) {
        const ErrorInfo info = getErrorInfo(gone.error());
        engine.warn(fmt::format("Delete source key [{}] in the bucket [{}] failed - status [{}] - error code [{}] - "
                                "error message [{}] - request id [{}]",
                                from.key, from.bucket, info.status, info.code, info.message, info.requestId));
        // Only a final refusal takes the copy back; after a 404 or a 5xx
        // the copy may be the only one left.
        if (takeBackCopy(info.status, copyMade)) transfer::deleteObjectQuietly(engine, to.bucket, to.key);
        // Counted as failed even when the copy is kept, in which case source and destination may
        // both exist.
        return fail(gone.error().Message(), elapsed(), info);
      }
    }
  }
  const int64_t cost = elapsed();
  if (mode != kConsoleOnly) {
    succeedLogger->doRecord(fmt::format("{}, n/a, {}, cost [{}], status [{}], success message [move succeed], request id [{}]",
                                        size, route, cost, status, requestId));
  }
  if (mode != kRecordOnly) {
    printLine(fmt::format("\nMove successfully, {}, {}, cost [{}], status [{}], request id [{}]", size, route, cost,
                          status, requestId));
  }
  return 1;
}

// Filtering and prompting happen in the listing callback, on the walking thread; only moveObject
// runs in the pool. Returning true from the callback goes on to the next key, and false ends the
// walk.
common::Result<> MvCommand::moveDir(const transfer::Engine& engine, const Side& from, const Side& to) {
  const auto start = recordStart();
  const transfer::RelativePrefix rp = transfer::getRelativePrefix(flat, from.key);
  std::atomic<int64_t> submitted{0};
  // Declared outside the block so that the listing result outlives the pool and can be examined
  // after all jobs are dealt with.
  std::optional<transfer::Result<>> listed;
  {
    concurrent::RoutinePool pool(std::max(jobs, 1), 1000000);
    listed = transfer::walkObjects(engine, engine.client(), from.bucket, rp.listing, [&](const vltclient::Content& e) {
      if (aborted()) return false;
      const bool folderKey = e.Key.ends_with("/");
      // Without matchFolder, a key ending in "/" bypasses the filters, so "a/b/" is kept even when
      // an include pattern would reject it.
      if ((!folderKey || matchFolder) &&
          ifNotMatchDownload(e.Key, std::chrono::system_clock::to_time_t(e.LastModified))) {
        return true;
      }
      auto target = folderMoveDestination(e.Key, rp.strip, to.key, flat);
      // A key without a destination is passed over and not counted as submitted.
      if (!target) return true;
      if (!force && !confirm(fmt::format("Do you want [move] key [{}] in the bucket [{}] to key [{}] in the bucket [{}] "
                                         "? Please input (y/n) to confirm:",
                                         e.Key, from.bucket, *target, to.bucket))) {
        return true;
      }
      command::MetaContext meta;
      meta.Size = e.Size;
      meta.ETag = e.ETag;
      meta.LastModified = e.LastModified;
      submitted += 1;
      Side source{from.bucket, e.Key, from.versionId}, destination{to.bucket, *target, ""};
      // Source, destination and metadata are captured by value because the job can run after this
      // callback has returned. The engine is held by reference; it is a temporary of the caller
      // that lives until moveDir returns.
      pool.Execute([this, &engine, source, destination, meta]() -> std::any {
        count(moveObject(engine, source, destination, meta, kRecordOnly));
        return {};
      });
      return true;
    });
    // Has to precede the metrics and the FailedCount test, which depend on what the jobs counted.
    pool.ShutDown();
  }
  doLog(Level::INFO, fmt::format("Number of objects to move [{}]", submitted.load()));
  recordEndWithMetrics(start, submitted);
  // The star unwraps the optional, so the test is on the listing's own result. A broken listing
  // makes the command incomplete even if each submitted move succeeded, and objects already moved
  // stay moved.
  if (!*listed) {
    printLine(fmt::format("\nList objects from bucket [{}] to move failed, {}", from.bucket, listed->error().message));
    return assist::FailNamed(assist::kUncompeletedError);
  }
  if (progress::Counters().FailedCount > 0) return assist::FailNamed(assist::kUncompeletedError);
  return {};
}

}  // namespace

// MvCommand is local to this source, so other code obtains the command through this function.
std::shared_ptr<Command> initMv() { return std::make_shared<MvCommand>(); }

}  // namespace orvex::storagetool::command::transfers
