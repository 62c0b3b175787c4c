/*
 * Deletes a bucket, a single object or everything under a prefix. The constructor binds the
 * options and hands chooseAction one callback per kind of target. Single objects go through
 * deleteObjectNew and its ObjectTask, buckets through deleteBucketNew, and prefixes through
 * batch(), which first asks for the bucket's file system status to pick the way of deleting.
 * Failures of the first two come back as a bool and are turned into the Executed kind.
 */
#include "storagetool/command/rm_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/service_errors.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::command {

RmCommand::RmCommand()
    : RecursiveCommand("rm", {"cloud_url [options...]"}, "delete a bucket or objects in a bucket", false),
      features_(LoadBatchFeatures("rm")) {
  // These lambdas hold this, so the command must not be copied or moved once built; initRmNew
  // creates it in place in a shared_ptr.
  define = [this](FlagSet& flags) {
    init();
    flags.Bool(&recursive, "r", false, "");
    flags.Bool(&force, "f", false, "");
    flags.Bool(&forceRecord, "fr", false, "");
    flags.Bool(&version, "v", false, "");
    flags.Bool(&isPosix, "fs", false, "");
    flags.String(&outDir, "o", "", "");
    flags.String(&versionId, "versionId", "", "");
    flags.String(&encodingType, "encoding-type", "", "");
    flags.Int(&jobs, "j", 0, "");
    DefinePayer(flags, features_, &payer);
  };
  help = [this] { printRmHelp(); };
  action = [this] {
    Actions a;
    a.checkParam = [this](const std::string&) { return CheckPayer(payer); };
    a.bucketAction = [this](const std::string& bucket) -> common::Result<> {
      if (!deleteBucketNew(bucket)) return assist::FailNamed(common::ErrKind::Executed);
      return {};
    };
    // Asks without looking at -f, unlike deleteBucketNew, which checks force itself. Whoever calls
    // this has to decide first whether a question is wanted.
    a.confirmSingle = [](const std::string& bucket, const std::string& key) {
      return confirm(
          fmt::format("Do you want delete object [{}] in the bucket [{}]? Please input (y/n) to confirm:", key, bucket));
    };
    a.single = [this](const std::string& bucket, const std::string& key, int mode) -> common::Result<> {
      if (!deleteObjectNew(bucket, key, versionId, mode)) return assist::FailNamed(common::ErrKind::Executed);
      return {};
    };
    a.batch = [this](const std::string& bucket, const std::string& prefix) { return batch(bucket, prefix); };
    a.recordStart = [this] { return RecordStartWithHeaders(*this, "version id"); };
    return chooseAction(a);
  };
}

// Chooses the deletion strategy once for the whole prefix. Only the exact status "disabled" leads
// to object-by-object deletion; every other value takes the folder route. If the status cannot be
// read, nothing is deleted, since the wrong route might be taken.
common::Result<> RmCommand::batch(const std::string& bucket, const std::string& prefix) {
  auto status = checkBucketFSStatus(bucket);
  if (!status) {
    printError(status.error());
    return assist::FailNamed(common::ErrKind::CheckBucketStatus);
  }
  if (*status == "disabled") return deleteObjectsNew(bucket, prefix);
  return dropFolderNew(bucket, prefix);
}

// With -f the question is skipped, because the left side of the condition is already false and
// confirm is not called. Declining returns false just as a failed request does, so the caller
// reports Executed in both cases, though a refusal prints no failure message here.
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

// The versionId parameter hides the member of the same name, so the body acts on the version
// passed in, not on the command line's. The callbacks refer to these parameters and to
// withVersion, and must therefore have run by the time this function returns.
bool RmCommand::deleteObjectNew(const std::string& bucket, const std::string& key, const std::string& versionId,
                                int mode) {
  // Here the space is at the end, since the message format puts "{}in the bucket": "[a] with
  // version id [7] in the bucket [b]", or "[a] in the bucket [b]" when no version is given.
  const std::string withVersion = versionId.empty() ? "" : fmt::format("with version id [{}] ", versionId);
  ObjectTask task{bucket, key, versionId};
  task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
    vltclient::DeleteObjectInput input;
    input.Bucket = bucket;
    input.Key = key;
    input.VersionId = versionId;
    auto out = vltClient()->DeleteObject(&input, payerOptions());
    if (!out) return std::unexpected(out.error());
    // The task's result type is BaseModel, so only that part of the delete reply is passed on; it
    // still holds the request id that printOk prints.
    return vltclient::BaseModel(*out);
  };
  task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
    const std::string line = fmt::format("Delete object [{}] {}in the bucket [{}] successfully, cost [{}], request id "
                                         "[{}]",
                                         key, withVersion, bucket, cost, reply.RequestId);
    printLine(line);
    doLog(Level::INFO, line);
  };
  task.printFailed = [&](int64_t cost, const vltclient::Error& error) {
    logError(error, Level::INFO,
             fmt::format("Delete object [{}] {}in the bucket [{}] failed, cost [{}]", key, withVersion, bucket, cost));
  };
  return RunObjectTask(*this, mode, task);
}

void RmCommand::printRmHelp() {
  PrintBatchHelp(features_, "delete a bucket or objects in a bucket",
                 {{"vltutil rm vlt://bucket [-f] [-config=xxx]", false},
                  {"vltutil rm vlt://bucket/key [-f] [-versionId=xxx] [-fr] [-o=xxx] [-config=xxx]"},
                  {"vltutil rm vlt://bucket/[prefix] -r [-j=1] [-f] [-v] [-o=xxx] [-config=xxx]"}},
                 {{"-r", "batch delete objects by prefix"},
                  {"-f", "force mode, the progress will not be suspended while a bucket or an object is to be deleted"},
                  {"-fr", "force to generate the record files when deleting one object"},
                  {"-v", "batch delete versions of objects and the delete markers by prefix"},
                  {"-versionId=xxx", "the version ID of the object to be deleted"},
                  {"-j=1", "the maximum number of concurrent delete jobs, the default value can be set in the config "
                           "file"},
                  {"-o=xxx", "the output dir, used to record the deleted results"},
                  {"-encoding-type=url", "encoding of file names. The value is url. If this option is not specified, "
                                         "the file names are not encoded."},
                  {"-config=xxx", "the path to the custom config file when running this command"}});
}

std::shared_ptr<Command> initRmNew() { return std::make_shared<RmCommand>(); }

}  // namespace orvex::storagetool::command
