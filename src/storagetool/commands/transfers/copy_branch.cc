// The copy branch of cp and sync, and what a copy line must pass first: the
// same URL twice, nested prefixes, the limits without -crr, the locations
// of the two buckets.
#include "storagetool/commands/transfers/copy_branch.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/commands/transfers/compare_location.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

constexpr int kMaxCopyJobs = 10000;

std::unexpected<common::CliErrorType> invalid(std::string_view text) {
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(text));
}

}  // namespace

common::Result<BucketAndKey> downloadSource(const TransferRun& run, const std::string& source) {
  auto from = splitCloudUrl(source);
  if (!from) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, from.error()));
  if (checkEmptyFolder(from->bucket, from->key, 1, run.ctx.settings.skipCheckEmptyFolder)) return invalid(texts::CannotDownloadFromEmptyFolder(source));
  return from;
}

static common::Result<> checkCopyArgsWithNoCrr(const TransferRun& run) {
  if (run.args.crr) return {};
  if (run.plan.jobs > kMaxCopyJobs) return invalid(texts::MaxCopyJobs(kMaxCopyJobs));
  if (run.plan.engine.parallel > kMaxCopyJobs) return invalid(texts::MaxCopyParallel(kMaxCopyJobs));
  return {};
}

common::Result<> doCopy(TransferRun& run, const std::string& source, const std::string& destination) {
  if (auto ok = checkCopyArgsWithNoCrr(run); !ok) return ok;
  // Two URLs name one place unless -crr reads the source from another endpoint.
  const bool sameEndpoint = !run.args.crr || run.ctx.settings.crrOnSameEndpoint;
  if (sameEndpoint && source == destination) return invalid(texts::kSameUrls);
  const auto params = ObjectParamsOf(run.args.acl, run.args.sc, run.args.meta);
  if (!params) return common::Fail(params.error());
  auto from = splitCloudUrl(source);
  auto to = from ? splitCloudUrl(destination) : from;
  if (!to) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, to.error()));
  if (run.args.crr) {
    // -crr reads the source through the second client (endpointCrr, akCrr, skCrr).
    if (auto r = run.ctx.clients->refreshCrr(false); !r || !run.ctx.clients->crr()) {
      return common::Fail(ErrorFailure(common::ErrKind::Initializing,
                                       r ? common::CliErrorType{std::string(texts::kCrrClientNotSetUp)} : r.error()));
    }
    if (run.plan.engine.verifyMd5 || run.plan.engine.verifySha256) checkBucketVersion(run, to->bucket);
  }
  if (run.args.batch.recursive && sameEndpoint && from->bucket == to->bucket &&
      (destination.find(source) != std::string::npos || source.find(destination) != std::string::npos)) {
    return invalid(texts::kNestedUrls);
  }
  transfer::ObjectAttributes attributes{params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                                        params->storageClass};
  run.ctx.printStart();
  if (!run.args.batch.recursive && from->key.empty()) return invalid(texts::kSourceKeyEmpty);
  // Buckets of two locations are only copied between through -crr; a
  // single object without -fr is not compared.
  if (!run.args.crr && (run.args.batch.recursive || run.reports.forceRecord)) {
    if (auto same = LocationsMatch(*run.ctx.client, from->bucket, to->bucket, run.ctx.payerOptions()); !same) {
      return same;
    }
  }
  ensureParentFolder(run, to->bucket, to->key, params->acl);
  if (run.args.batch.recursive) return copyFolderTree(run, from->bucket, from->key, to->bucket, to->key, attributes);
  std::string key = to->key;
  if (key.empty() || key.ends_with("/")) key += lastSegment(from->key);
  return runSingleObject(
      run, {from->bucket, to->bucket},
      [&](Reporting how) {
        const transfer::Engine engine = makeEngine(run);
        return objectTransfers(run).copy(engine, from->bucket, from->key, run.args.batch.versionId, to->bucket, key,
                                         attributes, how);
      },
      run.args.crr, false, "object size");
}

}  // namespace orvex::storagetool::commands::transfers
