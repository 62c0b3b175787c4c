#include "storagetool/commands/batch/rm.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/declared_recursive.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/shared_options.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {

using namespace command;

common::Result<> RmCommand::batch(const std::string& bucket, const std::string& prefix) {
  auto status = checkBucketFSStatus(bucket);
  if (!status) {
    printError(status.error());
    return assist::FailNamed(common::ErrKind::CheckBucketStatus);
  }
  if (*status == "disabled") return deleteObjectsNew(bucket, prefix);
  return dropFolderNew(bucket, prefix);
}

bool RmCommand::deleteBucketNew(const std::string& bucket) {
  if (!force && !confirm(fmt::format("Do you want delete bucket [{}] ? Please input (y/n) to confirm:", bucket))) {
    return false;
  }
  auto r = vltClient()->DeleteBucket(bucket, payerOptions());
  if (!r) {
    logError(r.error(), Level::INFO, fmt::format("Delete bucket [{}] failed", bucket));
    return false;
  }
  printLine(fmt::format("Delete bucket [{}] successfully!", bucket));
  doLog(Level::INFO, fmt::format("Delete bucket [{}] successfully, request id [{}]", bucket, r->RequestId));
  return true;
}

bool RmCommand::deleteObjectNew(const std::string& bucket, const std::string& key, const std::string& versionId,
                                int mode) {
  const std::string withVersion = versionId.empty() ? "" : fmt::format("with version id [{}] ", versionId);
  ObjectTask task{bucket, key, versionId};
  task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
    vltclient::DeleteObjectInput input;
    input.Bucket = bucket;
    input.Key = key;
    input.VersionId = versionId;
    auto out = vltClient()->DeleteObject(&input, payerOptions());
    if (!out) return std::unexpected(out.error());
    return vltclient::BaseModel(*out);
  };
  task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
    const std::string line = fmt::format("Delete object [{}] {}in the bucket [{}] successfully, cost [{}], request id "
                                         "[{}]",
                                         key, withVersion, bucket, cost, reply.RequestId);
    printLine(assist::TerminalText(line));
    doLog(Level::INFO, line);
  };
  task.printFailed = [&](int64_t cost, const vltclient::Error& error) {
    logError(error, Level::INFO,
             fmt::format("Delete object [{}] {}in the bucket [{}] failed, cost [{}]", key, withVersion, bucket, cost));
  };
  return IsDone(RunObjectTask(*this, mode, task));
}

namespace {

common::Result<> RunRm(Invocation& in) {
  auto& cmd = in.As<RmCommand>();
  RecursiveCommand::Actions a;
  a.checkParam = [&cmd](const std::string&) { return CheckPayer(cmd.payer); };
  a.bucketAction = [&cmd](const std::string& bucket) -> common::Result<> {
    if (!cmd.deleteBucketNew(bucket)) return assist::FailNamed(common::ErrKind::Executed);
    return {};
  };
  a.confirmSingle = [](const std::string& bucket, const std::string& key) {
    return confirm(
        fmt::format("Do you want delete object [{}] in the bucket [{}]? Please input (y/n) to confirm:", key, bucket));
  };
  a.single = [&cmd](const std::string& bucket, const std::string& key, int mode) -> common::Result<> {
    if (!cmd.deleteObjectNew(bucket, key, cmd.versionId, mode)) return assist::FailNamed(common::ErrKind::Executed);
    return {};
  };
  a.batch = [&cmd](const std::string& bucket, const std::string& prefix) { return cmd.batch(bucket, prefix); };
  a.recordStart = [&cmd] { return RecordStartWithHeaders(cmd, "version id"); };
  return cmd.chooseAction(a);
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
    .word = "rm",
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
    .options = {&kRecursive, &kForce, &kForceRecord, &kVersions, &kVersionId, &kJobs, &kOutputDir,
                &shared::EncodingType(), &shared::kConfig, &shared::kCredentials, &shared::kPayer, &kPosix},
    .run = RunRm,
    .make = MakeDeclaredRecursiveAs<RmCommand>,
};

}  // namespace orvex::storagetool::commands::batch
