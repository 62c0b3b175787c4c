#include "storagetool/commands/batch/restore.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/declared_recursive.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/shared_options.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {

namespace shared = command::shared;
using command::OptionSpec;
using command::OptionType;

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

using command::doLog;
using command::Level;
using command::logError;
using command::printLine;
using command::RecursiveCommand;
using command::vltClient;
using Submitted = RecursiveCommand::Submitted;

// One run of restore: the command, its options and the checked -d and -t.
struct Restore {
  RecursiveCommand& cmd;
  const command::OptionValues& options;
  int days_ = 1;
  bool skipCheckRestore_ = false;
  std::string tierTyped_, tier_;

  // Read once the URL's trailing options are parsed too.
  bool check() {
    days_ = options.Int("d");
    skipCheckRestore_ = options.Flag("skip-check-restore");
    tierTyped_ = options.Text("t");
    if (days_ < 1 || days_ > 30) {
      printLine(fmt::format("Error: Invalid d [{}], the range is [1, 30]", days_));
      return false;
    }
    auto tier = RestoreTier(tierTyped_);
    if (!tier) {
      printLine(fmt::format("Error: Invalid t [{}], possible values are [standard|expedited]", tierTyped_));
      return false;
    }
    tier_ = *tier;
    return command::CheckPayer(cmd.payer);
  }

  bool restoreObjectNew(const std::string& bucket, const std::string& key, const std::string& vid, int mode) {
    const std::string withVersion = vid.empty() ? "" : fmt::format(" with version id [{}]", vid);
    command::ObjectTask task{bucket, key, vid};
    task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
      vltclient::RestoreObjectInput input;
      input.Bucket = bucket;
      input.Key = key;
      input.VersionId = vid;
      input.Days = days_;
      input.Tier = tier_;
      return vltClient()->RestoreObject(&input, cmd.payerOptions());
    };
    task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
      const std::string line =
          fmt::format("Start to restore object [{}]{} in the bucket [{}] successfully, cost [{}] ms, request id [{}]",
                      key, withVersion, bucket, cost, reply.RequestId);
      printLine(assist::TerminalText(line) + (vid.empty() ? " " : ""));
      doLog(Level::DEBUG, line);
    };
    task.printFailed = [&](int64_t cost, const vltclient::Error& error) {
      logError(error, Level::INFO,
               fmt::format("Start to restore object [{}]{} in the bucket [{}] failed, cost [{}] ms", key, withVersion,
                           bucket, cost));
    };
    return command::IsDone(command::RunObjectTask(cmd, mode, task));
  }

  bool isSkipFunc(const std::string& bucket, const std::string& key, const std::string& vid,
                  const std::string& storageClass) {
    if (!IsArchiveClass(storageClass)) return true;
    if (skipCheckRestore_) return false;
    auto meta = command::getObjectMetadataByClient(bucket, key, vid, *vltClient(), cmd.payer);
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

  common::Result<> restoreObjectsNew(const std::string& bucket, const std::string& prefix) {
    return cmd.recursiveAction(
        [&](concurrent::Pool& pool, progress::SingleBarChan& bar) -> Submitted {
          if (auto r = cmd.handlePosixBucketWithVersion(bucket); !r) return Submitted{0, vltclient::Error::Client(r.error().Error())};
          if (cmd.version) {
            return cmd.submitListVersionsTask(
                bucket, prefix, "restore", pool, bar,
                [this](const std::string& b, const std::string& k, const std::string& v) {
                  return restoreObjectNew(b, k, v, 2);
                },
                [&](const vltclient::Version& v) { return isSkipFunc(bucket, v.Key, v.VersionId, v.StorageClass); },
                nullptr, false);
          }
          return cmd.submitListObjectsTask(
              bucket, prefix, "restore", pool, bar,
              [this](const std::string& b, const std::string& k) { return restoreObjectNew(b, k, "", 2); },
              [&](const vltclient::Content& c) { return isSkipFunc(bucket, c.Key, "", c.StorageClass); });
        },
        [&](const vltclient::Error& err) {
          logError(err, Level::ERROR, fmt::format("\nList objects in the bucket [{}] to restore failed", bucket));
        },
        [this] { return command::RecordStartWithHeaders(cmd, "version id"); }, true);
  }
};

common::Result<> RunRestore(command::Invocation& in) {
  auto& cmd = in.As<RecursiveCommand>();
  Restore run{cmd, in.options};
  RecursiveCommand::Actions a;
  a.checkParam = [&run](const std::string&) { return run.check(); };
  a.single = [&run, &cmd](const std::string& bucket, const std::string& key, int mode) -> common::Result<> {
    if (!run.restoreObjectNew(bucket, key, cmd.versionId, mode)) return assist::FailNamed(common::ErrKind::Executed);
    return {};
  };
  a.batch = [&run](const std::string& bucket, const std::string& prefix) { return run.restoreObjectsNew(bucket, prefix); };
  a.recordStart = [&cmd] { return command::RecordStartWithHeaders(cmd, "version id"); };
  return cmd.chooseAction(a);
}

const OptionSpec kR = command::Described(shared::Recursive(), "batch restore objects by prefix");
const OptionSpec kF = command::Described(
    shared::Force(), "force mode, the progress will not be suspended while an object is to be restored");
const OptionSpec kFr =
    command::Described(shared::ForceRecord(), "force to generate the record files when restoring one object");
const OptionSpec kFs{.name = "fs", .type = OptionType::Bool};
const OptionSpec kV = command::Described(shared::Versions(), "restore versions of objects by prefix");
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
const OptionSpec kJ = command::Described(
    shared::Jobs(), "the maximum number of concurrent restore jobs, the default value can be set in the config file");
const OptionSpec kVersionId = command::Described(shared::VersionId(), "the version ID of the object to be restored");
const OptionSpec kTier{
    .name = "t",
    .type = OptionType::Text,
    .dflt = "expedited",
    .help = {{"-t=xxx", "option for restoring objects, possible values are [standard|expedited]"}},
};
const OptionSpec kO = command::Described(shared::OutputDir(), "the output dir, used to record the restore results");
// restore names its token option -token (its -t is the tier); the base
// parses them.
const OptionSpec kRestoreCredentials{
    .name = "credentials",
    .syntax = " [-i=xxx] [-k=xxx] [-token=xxx] [-e=xxx]",
    .help = {{"-e=xxx", "endpoint"}, {"-i=xxx", "access key ID"}, {"-k=xxx", "security key ID"},
             {"-token=xxx", "security token"}},
    .globalKey = "refreshAKSK",
};

}  // namespace

const command::CommandSpec kRestore{
    .word = "restore",
    .description = "restore objects in a bucket to be readable",
    .usage = {"cloud_url [options...]"},
    .summary = "restore objects in a bucket to be readable",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket/key", command::Opt(kDays, "1"), command::Opt(kTier, "xxx"),
                 command::Opt(kVersionId, "xxx"), command::Opt(kFr), command::Opt(kO, "xxx")},
                {&shared::kConfig, &kRestoreCredentials, &shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket/[prefix]", command::Req(kR), command::Opt(kF), command::Opt(kV),
                 command::Opt(kDays, "1"), command::Opt(kTier, "xxx"), command::Opt(kO, "xxx"), command::Opt(kJ, "1")},
                {&shared::kConfig, &kRestoreCredentials, &shared::kPayer}}},
    .options = {&kR, &kF, &kFr, &kV, &kDays, &kSkipCheckRestore, &kJ, &kVersionId, &kTier, &kO, &shared::EncodingType(),
                &shared::kConfig, &kRestoreCredentials, &shared::kPayer, &kFs},
    .setUp = {.token = "token"},
    .run = RunRestore,
    .make = command::MakeDeclaredRecursive,
};

}  // namespace orvex::storagetool::commands::batch
