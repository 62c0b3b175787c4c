#include "storagetool/commands/transfers/mv_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/bucket_checks.h"
#include "storagetool/command/console.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/commands/transfers/compare_location.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/move_plan.h"
#include "storagetool/commands/transfers/mv_folders.h"
#include "storagetool/commands/transfers/mv_object.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

namespace {

common::Result<> invalid() { return assist::FailNamed(common::ErrKind::InvalidArgs); }

// The folder bit of a file-system bucket's mode.
constexpr int kFolderMode = 0x4000;

}  // namespace

static common::Result<> moveWithoutRecursive(TransferRun& run, MoveRequest request, const TransferUrls& urls);

common::Result<> runMove(TransferRun& run) {
  auto urls = run.prepareUrls();
  if (!urls) return common::Fail(urls.error());
  if (!CheckPayer(run.ctx.payer)) return invalid();
  if (urls->mode != TransferMode::Copy) {
    printLine(fmt::format("Error: The source url [{}] or the destination url [{}] is not the valid cloud_url!",
                          urls->source, urls->destination));
    return invalid();
  }
  if (urls->source == urls->destination) {
    printLine(fmt::format("Error: The source url [{}] and the destination url [{}] are same!", urls->source,
                          urls->destination));
    return invalid();
  }
  if (auto ok = checkEncodingType(run); !ok) return ok;
  const auto params = checkParams(run.args.acl, run.args.sc, run.args.meta);
  if (!params) return assist::FailNamed(common::ErrKind::Executed);
  auto from = splitCloudUrl(urls->source);
  auto to = from ? splitCloudUrl(urls->destination) : from;
  if (!to) {
    printError(to.error());
    return invalid();
  }
  MoveRequest request;
  request.attributes = {params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                        params->storageClass};
  request.src = {from->bucket, from->key, run.args.batch.versionId};
  request.dst = {to->bucket, to->key, ""};
  run.ctx.printStart();
  auto status = checkBucketFSStatus(run.ctx, request.src.bucket);
  if (!status) {
    printError(status.error());
    return assist::FailNamed(common::ErrKind::CheckBucketStatus);
  }
  // The bucket's own kind; -fs (isPosix) only asks for listings by folder.
  request.isPosix = *status == "enabled";
  request.canRename = request.isPosix && request.src.bucket == request.dst.bucket;
  if (auto ok = checkMoveLimits(run.plan.jobs, run.plan.engine.parallel); !ok) return ok;
  if (!run.args.batch.recursive) return moveWithoutRecursive(run, std::move(request), *urls);
  if (urlsNested(request.src.bucket, request.dst.bucket, urls->source, urls->destination)) {
    printLine("The source cloud_url and the destination cloud_url are nested");
    return invalid();
  }
  if (!compareLocation(*run.ctx.client, request.src.bucket, request.dst.bucket, run.ctx.payerOptions())) return invalid();
  ensureParentFolder(run, request.dst.bucket, request.dst.key, request.attributes.acl);
  if (request.canRename && run.args.filters.includes.empty() && run.args.filters.excludes.empty() &&
      run.args.filters.timeRange.empty())
    return moveIfCanRename(run, request);
  return startMoveDir(run, request);
}

static common::Result<> moveWithoutRecursive(TransferRun& run, MoveRequest request, const TransferUrls& urls) {
  MoveSide& source = request.src;
  MoveSide& destination = request.dst;
  if (source.key.empty()) {
    printLine("Error: The source object key is empty!");
    return invalid();
  }
  if (request.canRename) {
    vltclient::GetAttributeInput in;
    in.Bucket = source.bucket;
    in.Key = source.key;
    in.RequestPayer = run.ctx.payer;
    auto attributes = run.ctx.client->GetAttribute(&in, run.ctx.payerOptions());
    if (!attributes) {
      printError(attributes.error());
      return assist::FailNamed(common::ErrKind::Executed);
    }
    if (attributes->Mode != -1 && (attributes->Mode & kFolderMode) != 0) {
      printLine("Error: Must pass -r to move folder!");
      return invalid();
    }
  }
  destination.key = singleMoveDestination(source.key, destination.key);
  // Moving the current version onto its own key would delete the only
  // copy; another version moved there is a restore.
  if (movesOntoItself(source.bucket, source.key, source.versionId, destination.bucket, destination.key)) {
    printLine(fmt::format("Error: The source url [{}] and the destination url [{}] are the same object!", urls.source,
                          urls.destination));
    return invalid();
  }
  if (run.reports.forceRecord && !compareLocation(*run.ctx.client, source.bucket, destination.bucket, run.ctx.payerOptions())) {
    return invalid();
  }
  ensureParentFolder(run, destination.bucket, destination.key, request.attributes.acl);
  return runSingleObject(
      run, {source.bucket, destination.bucket},
      [&](Reporting mode) { return moveObject(run, makeEngine(run), request, std::nullopt, mode, nullptr); }, false,
      false, "object size");
}

}  // namespace orvex::storagetool::commands::transfers
