#include "storagetool/commands/batch/rm.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {

using namespace framework;

common::Result<> RmRun::deleteAll(const std::string& bucket, const std::string& prefix) {
  auto status = checkBucketFSStatus(batch.ctx, bucket);
  if (!status) return common::Fail(ErrorFailure(common::ErrKind::CheckBucketStatus, status.error()));
  if (*status == "disabled") return deleteByPages(bucket, prefix);
  return dropFolders(bucket, prefix);
}

common::Result<> RmRun::deleteBucket(const std::string& bucket) {
  if (!batch.args.force &&
      !batch.ctx.console.confirm(fmt::format("Do you want delete bucket [{}] ? Please input (y/n) to confirm:", bucket))) {
    return assist::FailNamed(common::ErrKind::Executed);
  }
  auto r = batch.ctx.client->DeleteBucket(bucket, batch.ctx.payerOptions());
  if (!r) {
    const LoggedError logged = doLogError(r.error(), Level::INFO, fmt::format("Delete bucket [{}] failed", bucket));
    return assist::FailWith(common::ErrKind::Executed, assist::TerminalLine(logged.text));
  }
  batch.ctx.console.line(fmt::format("Delete bucket [{}] successfully!", bucket));
  doLog(Level::INFO, fmt::format("Delete bucket [{}] successfully, request id [{}]", bucket, r->RequestId));
  return {};
}

ObjectResult RmRun::deleteObject(const std::string& bucket, const std::string& key, const std::string& versionId,
                                 int mode) {
  const std::string withVersion = versionId.empty() ? "" : fmt::format("with version id [{}] ", versionId);
  ObjectTask task{bucket, key, versionId};
  task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
    vltclient::DeleteObjectInput input;
    input.Bucket = bucket;
    input.Key = key;
    input.VersionId = versionId;
    auto out = batch.ctx.client->DeleteObject(&input, batch.ctx.payerOptions());
    if (!out) return std::unexpected(out.error());
    return vltclient::BaseModel(*out);
  };
  task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
    const std::string line = fmt::format("Delete object [{}] {}in the bucket [{}] successfully, cost [{}], request id "
                                         "[{}]",
                                         key, withVersion, bucket, cost, reply.RequestId);
    batch.ctx.console.line(assist::TerminalText(line));
    doLog(Level::INFO, line);
  };
  task.failedText = [&](int64_t cost) {
    return fmt::format("Delete object [{}] {}in the bucket [{}] failed, cost [{}]", key, withVersion, bucket, cost);
  };
  return RunObjectTask(batch.reports, mode, task);
}

namespace {

constexpr std::string_view kWord = "rm";

struct RmArgs {
  LineWords url;
  BatchArgs batch;
  ReportArgs reports;
};

common::Result<> RunRm(const RmArgs& args, RunContext& ctx) {
  auto url = BucketAndKeyOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  RunReports reports(ctx, kWord, args.reports);
  RmRun run{ObjectBatch{ctx, reports, args.batch}};
  Actions a;
  a.checkParam = [&ctx](const std::string&) { return PayerChecked(ctx.payer); };
  a.bucketAction = [&run](const std::string& bucket) { return run.deleteBucket(bucket); };
  a.confirmSingle = [&run](const std::string& bucket, const std::string& key) {
    return run.batch.ctx.console.confirm(
        fmt::format("Do you want delete object [{}] in the bucket [{}]? Please input (y/n) to confirm:", key, bucket));
  };
  a.single = [&run, &args](const std::string& bucket, const std::string& key, int mode) {
    return SingleResult(run.deleteObject(bucket, key, args.batch.versionId, mode));
  };
  a.batch = [&run](const std::string& bucket, const std::string& prefix) { return run.deleteAll(bucket, prefix); };
  a.recordStart = [&reports] { return RecordStartWithHeaders(reports, "version id"); };
  return chooseAction(run.batch, *url, a);
}

const OptionSpec kRecursive = Described(shared::Recursive(), "batch delete objects by prefix");
const OptionSpec kForce = Described(
    shared::Force(), "force mode, the progress will not be suspended while a bucket or an object is to be deleted");
const OptionSpec kForceRecord = Described(shared::ForceRecord(), "force to generate the record files when deleting one object");
const OptionSpec kVersions =
    Described(shared::Versions(), "batch delete versions of objects and the delete markers by prefix");
const OptionSpec kVersionId = Described(shared::VersionId(), "the version ID of the object to be deleted");
const OptionSpec kJobs = Described(
    shared::Jobs(), "the maximum number of concurrent delete jobs, the default value can be set in the config file");
const OptionSpec kOutputDir = Described(shared::OutputDir(), "the output dir, used to record the deleted results");
// Taken, though the page never told of it.
const OptionSpec kPosix{.name = "fs", .type = OptionType::Bool};

}  // namespace

const CommandSpec kRm{
    .word = kWord,
    .availability = Availability::AlwaysOn,
    .description = "delete a bucket or objects in a bucket",
    .usage = {"cloud_url [options...]"},
    .summary = "delete a bucket or objects in a bucket",
    .syntax = {{"Syntax 1:", {"vlt://bucket"}, {&kForce, &shared::kConfig}},
               {"Syntax 2:",
                {"vlt://bucket/key"},
                {&kForce, &kVersionId, &kForceRecord, &kOutputDir, &shared::kConfig, &shared::kCredentials,
                 &shared::kPayer}},
               {"Syntax 3:",
                {"vlt://bucket/[prefix]"},
                {&kRecursive, &kJobs, &kForce, &kVersions, &kOutputDir, &shared::kConfig, &shared::kCredentials,
                 &shared::kPayer}}},
    .options = {On(kRecursive, &RmArgs::batch, &BatchArgs::recursive), On(kForce, &RmArgs::batch, &BatchArgs::force),
                On(kForceRecord, &RmArgs::reports, &ReportArgs::forceRecord),
                On(kVersions, &RmArgs::batch, &BatchArgs::versions),
                On(kVersionId, &RmArgs::batch, &BatchArgs::versionId), On(kJobs, &RmArgs::batch, &BatchArgs::jobs),
                On(kOutputDir, &RmArgs::reports, &ReportArgs::outDir),
                On(shared::EncodingType(), &RmArgs::batch, &BatchArgs::encodingType), &shared::kConfig,
                &shared::kCredentials, &shared::kPayer, On(kPosix, &RmArgs::batch, &BatchArgs::posix)},
    .words = UrlIn<&RmArgs::url>(),
    .run = RunRm,
};

}  // namespace orvex::storagetool::commands::batch
