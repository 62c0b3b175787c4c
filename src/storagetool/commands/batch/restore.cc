#include "storagetool/commands/batch/restore.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/framework/object_batch.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {

namespace shared = framework::shared;
namespace texts = framework::texts;
using framework::OptionSpec;
using framework::OptionType;
using framework::BatchArgs;
using framework::On;
using framework::ReportArgs;

std::optional<std::string> RestoreTier(const std::string& typed) {
  if (typed.empty()) return "";
  if (typed == "standard") return "Standard";
  if (typed == "expedited") return "Expedited";
  return std::nullopt;
}

bool IsArchiveClass(const std::string& storageClass) {
  return storageClass == "COLD" || storageClass == "DEEP_ARCHIVE" || storageClass == "GLACIER";
}

namespace {

using framework::doLog;
using framework::Level;
using framework::Submitted;

constexpr std::string_view kWord = "restore";

struct RestoreArgs {
  framework::LineWords url;
  int days = 1;
  bool skipCheckRestore = false;
  std::string tier;
  framework::BatchArgs batch;
  framework::ReportArgs reports;
};

// One run of restore: its batch, its options and the checked -t.
struct Restore {
  const framework::ObjectBatch& batch;
  const RestoreArgs& args;
  std::string tier_;

  common::Result<> check() {
    if (args.days < 1 || args.days > 30) {
      return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidRestoreDays(args.days)));
    }
    auto tier = RestoreTier(args.tier);
    if (!tier) return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidRestoreTier(args.tier)));
    tier_ = *tier;
    return framework::PayerChecked(batch.ctx.payer);
  }

  framework::ObjectResult restoreObject(const std::string& bucket, const std::string& key, const std::string& vid, int mode) {
    const std::string withVersion = vid.empty() ? "" : fmt::format(" with version id [{}]", vid);
    framework::ObjectTask task{bucket, key, vid};
    task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
      vltclient::RestoreObjectInput input;
      input.Bucket = bucket;
      input.Key = key;
      input.VersionId = vid;
      input.Days = args.days;
      input.Tier = tier_;
      return batch.ctx.client->RestoreObject(&input, batch.ctx.payerOptions());
    };
    task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
      const std::string line =
          fmt::format("Start to restore object [{}]{} in the bucket [{}] successfully, cost [{}] ms, request id [{}]",
                      key, withVersion, bucket, cost, reply.RequestId);
      batch.ctx.console.line(assist::TerminalText(line) + (vid.empty() ? " " : ""));
      doLog(Level::DEBUG, line);
    };
    task.failedText = [&](int64_t cost) {
      return fmt::format("Start to restore object [{}]{} in the bucket [{}] failed, cost [{}] ms", key, withVersion,
                         bucket, cost);
    };
    return framework::RunObjectTask(batch.reports, mode, task);
  }

  bool isSkipFunc(const std::string& bucket, const std::string& key, const std::string& vid,
                  const std::string& storageClass) {
    if (!IsArchiveClass(storageClass)) return true;
    if (args.skipCheckRestore) return false;
    auto meta = framework::getObjectMetadataByClient(bucket, key, vid, *batch.ctx.client, batch.ctx.payer);
    if (!meta) {
      doLog(Level::WARN, fmt::format("Failed to get object metadata [{}] with version id [{}] in the bucket [{}], "
                                     "unable to determine restoration status, falling back to using the object's "
                                     "storage class ",
                                     key, vid, bucket));
      return false;
    }
    if (!meta->Restore.empty()) {
      doLog(Level::DEBUG, fmt::format("Successfully to get object metadata [{}] with version id [{}] in the bucket "
                                      "[{}], but restoration status [{}]",
                                      key, vid, bucket, meta->Restore));
      return true;
    }
    doLog(Level::WARN, fmt::format("Successfully to get object metadata [{}] with version id [{}] in the bucket [{}], "
                                   "but restoration status was missing; falling back to using the object's storage "
                                   "class.",
                                   key, vid, bucket));
    return false;
  }

  common::Result<> restoreObjects(const std::string& bucket, const std::string& prefix) {
    return framework::recursiveAction(
        batch,
        [&](concurrent::Pool& pool, progress::SingleBarChan& bar) -> Submitted {
          if (auto r = framework::handlePosixBucketWithVersion(batch.ctx, bucket, batch.args.versions); !r) {
            // Its line comes now, before the summary; the listing fails with its name.
            const auto named = framework::ReportNow(batch.ctx.console, r.error());
            return Submitted{0, vltclient::Error::Client(named.Error())};
          }
          if (batch.args.versions) {
            return framework::submitListVersionsTask(
                batch, bucket, prefix, "restore", pool, bar,
                [this](const std::string& b, const std::string& k, const std::string& v) {
                  return restoreObject(b, k, v, 2);
                },
                [&](const vltclient::Version& v) { return isSkipFunc(bucket, v.Key, v.VersionId, v.StorageClass); },
                nullptr, false);
          }
          return framework::submitListObjectsTask(
              batch, bucket, prefix, "restore", pool, bar,
              [this](const std::string& b, const std::string& k) { return restoreObject(b, k, "", 2); },
              [&](const vltclient::Content& c) { return isSkipFunc(bucket, c.Key, "", c.StorageClass); });
        },
        fmt::format("\nList objects in the bucket [{}] to restore failed", bucket),
        [this] { return framework::RecordStartWithHeaders(batch.reports, "version id"); }, true);
  }
};

common::Result<> RunRestore(const RestoreArgs& args, framework::RunContext& ctx) {
  auto url = framework::BucketAndKeyOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  framework::RunReports reports(ctx, kWord, args.reports);
  const framework::ObjectBatch batch{ctx, reports, args.batch};
  Restore run{batch, args};
  framework::Actions a;
  a.checkParam = [&run](const std::string&) { return run.check(); };
  a.single = [&run, &args](const std::string& bucket, const std::string& key, int mode) {
    return framework::SingleResult(run.restoreObject(bucket, key, args.batch.versionId, mode));
  };
  a.batch = [&run](const std::string& bucket, const std::string& prefix) { return run.restoreObjects(bucket, prefix); };
  a.recordStart = [&reports] { return framework::RecordStartWithHeaders(reports, "version id"); };
  return framework::chooseAction(batch, *url, a);
}

const OptionSpec kR = framework::Described(shared::Recursive(), "batch restore objects by prefix");
const OptionSpec kF = framework::Described(
    shared::Force(), "force mode, the progress will not be suspended while an object is to be restored");
const OptionSpec kFr =
    framework::Described(shared::ForceRecord(), "force to generate the record files when restoring one object");
const OptionSpec kFs{.name = "fs", .type = OptionType::Bool};
const OptionSpec kV = framework::Described(shared::Versions(), "restore versions of objects by prefix");
const OptionSpec kDays{
    .name = "d",
    .type = OptionType::Int,
    .dflt = "1",
    .help = {{"-d=1", "retention period of each restored object, in days. the range is [1, 30] and the default "
                      "value is 1"}},
};
const OptionSpec kSkipCheckRestore{.name = "skip-check-restore",
                                   .type = OptionType::Bool,
                                   .help = {{"-skip-check-restore", "skip check restore status for the object"}}};
const OptionSpec kJ = framework::Described(
    shared::Jobs(), "the maximum number of concurrent restore jobs, the default value can be set in the config file");
const OptionSpec kVersionId = framework::Described(shared::VersionId(), "the version ID of the object to be restored");
const OptionSpec kTier{
    .name = "t",
    .type = OptionType::Text,
    .dflt = "expedited",
    .help = {{"-t=xxx", "option for restoring objects, possible values are [standard|expedited]"}},
};
const OptionSpec kO = framework::Described(shared::OutputDir(), "the output dir, used to record the restore results");
// restore names its token option -token (its -t is the tier); the run's
// set-up parses them.
const OptionSpec kRestoreCredentials{
    .name = "credentials",
    .syntax = " [-i=xxx] [-k=xxx] [-token=xxx] [-e=xxx]",
    .help = {{"-e=xxx", "endpoint"}, {"-i=xxx", "access key ID"}, {"-k=xxx", "security key ID"},
             {"-token=xxx", "security token"}},
    .globalKey = "refreshAKSK",
};

}  // namespace

const framework::CommandSpec kRestore{
    .word = kWord,
    .description = "restore objects in a bucket to be readable",
    .usage = {"cloud_url [options...]"},
    .summary = "restore objects in a bucket to be readable",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket/key", framework::Opt(kDays, "1"), framework::Opt(kTier, "xxx"),
                 framework::Opt(kVersionId, "xxx"), framework::Opt(kFr), framework::Opt(kO, "xxx")},
                {&shared::kConfig, &kRestoreCredentials, &shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket/[prefix]", framework::Req(kR), framework::Opt(kF), framework::Opt(kV),
                 framework::Opt(kDays, "1"), framework::Opt(kTier, "xxx"), framework::Opt(kO, "xxx"), framework::Opt(kJ, "1")},
                {&shared::kConfig, &kRestoreCredentials, &shared::kPayer}}},
    .options = {On(kR, &RestoreArgs::batch, &BatchArgs::recursive), On(kF, &RestoreArgs::batch, &BatchArgs::force),
                On(kFr, &RestoreArgs::reports, &ReportArgs::forceRecord),
                On(kV, &RestoreArgs::batch, &BatchArgs::versions), On(kDays, &RestoreArgs::days),
                On(kSkipCheckRestore, &RestoreArgs::skipCheckRestore), On(kJ, &RestoreArgs::batch, &BatchArgs::jobs),
                On(kVersionId, &RestoreArgs::batch, &BatchArgs::versionId), On(kTier, &RestoreArgs::tier),
                On(kO, &RestoreArgs::reports, &ReportArgs::outDir),
                On(shared::EncodingType(), &RestoreArgs::batch, &BatchArgs::encodingType), &shared::kConfig,
                &kRestoreCredentials, &shared::kPayer, On(kFs, &RestoreArgs::batch, &BatchArgs::posix)},
    .setUp = {.token = "token"},
    .words = framework::UrlIn<&RestoreArgs::url>(),
    .run = RunRestore,
};

}  // namespace orvex::storagetool::commands::batch
