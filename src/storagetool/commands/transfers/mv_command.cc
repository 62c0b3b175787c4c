/*
 * Checks a move and picks the way it is done. runMove validates the URLs and attributes, asks for
 * the source bucket's kind and builds one MoveRequest. Without -r that request goes to
 * moveWithoutRecursive, which completes the destination key and moves one object. With -r it goes
 * to a folder rename if the bucket allows it and no filter is set, else to the move object by
 * object. The refusals come before the parent folder is created, so a refused move leaves nothing
 * behind at the destination.
 */
#include "storagetool/commands/transfers/mv_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/transfers/compare_location.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/move_plan.h"
#include "storagetool/commands/transfers/mv_folders.h"
#include "storagetool/commands/transfers/mv_object.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

std::unexpected<common::CliErrorType> invalid(std::string printed) {
  return assist::FailWith(common::ErrKind::InvalidArgs, std::move(printed));
}

// The folder bit of a file-system bucket's mode.
constexpr int kFolderMode = 0x4000;

}  // namespace

static common::Result<> moveWithoutRecursive(TransferRun& run, MoveRequest request, const TransferUrls& urls);

common::Result<> runMove(TransferRun& run) {
  auto urls = run.prepareUrls();
  if (!urls) return common::Fail(urls.error());
  if (auto payer = PayerChecked(run.ctx.payer); !payer) return payer;
  if (urls->mode != TransferMode::Copy) {
    return invalid(texts::Error(texts::MoveNeedsCloudUrls(urls->source, urls->destination)));
  }
  if (urls->source == urls->destination) return invalid(texts::Error(texts::SameMoveUrls(urls->source, urls->destination)));
  if (auto ok = checkEncodingType(run); !ok) return ok;
  // mv ends a refused attribute with ExecutedError, where cp says InvalidArgsError.
  const auto params = ObjectParamsOf(run.args.acl, run.args.sc, run.args.meta);
  if (!params) return assist::FailWith(common::ErrKind::Executed, params.error().Error());
  auto from = splitCloudUrl(urls->source);
  // If the source URL fails, its error is carried over into this result, so the one test below
  // covers both URLs.
  auto to = from ? splitCloudUrl(urls->destination) : from;
  if (!to) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, to.error()));
  MoveRequest request;
  request.attributes = {params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                        params->storageClass};
  // The version belongs to the source alone; the destination's stays empty.
  request.src = {from->bucket, from->key, run.args.batch.versionId};
  request.dst = {to->bucket, to->key, ""};
  run.ctx.printStart();
  auto status = checkBucketFSStatus(run.ctx, request.src.bucket);
  if (!status) return common::Fail(ErrorFailure(common::ErrKind::CheckBucketStatus, status.error()));
  // The bucket's own kind; -fs (isPosix) only asks for listings by folder.
  request.isPosix = *status == "enabled";
  // A rename works within one bucket, so a file-system bucket alone is not enough.
  request.canRename = request.isPosix && request.src.bucket == request.dst.bucket;
  if (auto ok = checkMoveLimits(run.plan.jobs, run.plan.engine.parallel); !ok) return ok;
  if (!run.args.batch.recursive) return moveWithoutRecursive(run, std::move(request), *urls);
  if (urlsNested(request.src.bucket, request.dst.bucket, urls->source, urls->destination)) {
    return invalid(std::string(texts::kNestedCloudUrls));
  }
  // Checked for each folder move; a single object gets this check only when a record is forced.
  if (auto same = LocationsMatch(*run.ctx.client, request.src.bucket, request.dst.bucket, run.ctx.payerOptions()); !same) {
    return same;
  }
  ensureParentFolder(run, request.dst.bucket, request.dst.key, request.attributes.acl);
  // A rename takes the whole folder along, so a filter that might spare some objects forces the
  // move object by object.
  if (request.canRename && run.args.filters.includes.empty() && run.args.filters.excludes.empty() &&
      run.args.filters.timeRange.empty())
    return moveIfCanRename(run, request);
  return startMoveDir(run, request);
}

static common::Result<> moveWithoutRecursive(TransferRun& run, MoveRequest request, const TransferUrls& urls) {
  // Both names refer to this function's own copy of the request, so the key completed below is the
  // one moveObject gets.
  MoveSide& source = request.src;
  MoveSide& destination = request.dst;
  if (source.key.empty()) return invalid(texts::Error(texts::kSourceKeyEmpty));
  // Only here can the key name a real folder, which a single move must not rename.
  if (request.canRename) {
    vltclient::GetAttributeInput in;
    in.Bucket = source.bucket;
    in.Key = source.key;
    in.RequestPayer = run.ctx.payer;
    auto attributes = run.ctx.client->GetAttribute(&in, run.ctx.payerOptions());
    if (!attributes) return common::Fail(ServiceFailure(common::ErrKind::Executed, attributes.error()));
    // The test for -1 has to come first: -1 has all bits set and would pass for a folder.
    if (attributes->Mode != -1 && (attributes->Mode & kFolderMode) != 0) {
      return invalid(texts::Error(texts::kMustPassRToMoveFolder));
    }
  }
  // Must precede the check below, which compares the final keys: x/a.txt moved to "x/" becomes
  // x/a.txt again.
  destination.key = singleMoveDestination(source.key, destination.key);
  // Moving the current version onto its own key would delete the only
  // copy; another version moved there is a restore.
  if (movesOntoItself(source.bucket, source.key, source.versionId, destination.bucket, destination.key)) {
    return invalid(texts::Error(texts::MoveOntoItself(urls.source, urls.destination)));
  }
  if (run.reports.forceRecord) {
    if (auto same = LocationsMatch(*run.ctx.client, source.bucket, destination.bucket, run.ctx.payerOptions()); !same) {
      return same;
    }
  }
  ensureParentFolder(run, destination.bucket, destination.key, request.attributes.acl);
  // The callback captures by reference and relies on being called before this function returns.
  // There is no listing entry and no bar for a single object, hence nullopt and nullptr.
  return runSingleObject(
      run, {source.bucket, destination.bucket},
      [&](Reporting mode) { return moveObject(run, makeEngine(run), request, std::nullopt, mode, nullptr); }, false,
      false, "object size");
}

}  // namespace orvex::storagetool::commands::transfers
