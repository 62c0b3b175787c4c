/*
 * Asks the service to restore archived objects, either one key or everything under a prefix.
 * Options are bound first, check() then validates them and turns the typed tier into the spelling
 * that goes into the request, and chooseAction gets a set of callbacks for the single and the
 * batch route. Both routes end in restoreObjectNew, which builds the request and its success and
 * failure messages. The batch route also passes each listed object through isSkipFunc, so objects
 * outside the archive classes are left out. The requests read days_ and tier_ from the command
 * object, so check() has to come before them.
 */
#include "storagetool/command/restore_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/service_errors.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::command {

// Matching is exact and case-sensitive: "standard" gives "Standard", but typing "Standard" gives
// nullopt. Empty input is accepted and yields an engaged optional, so nullopt is the one sign of
// refusal and callers must test the optional, not the text.
std::optional<std::string> RestoreTier(const std::string& typed) {
  if (typed.empty()) return "";
  if (typed == "standard") return "Standard";
  if (typed == "expedited") return "Expedited";
  return std::nullopt;
}

// Compares exact names. A batch run skips every class not named here, so a further archive class
// has to be added to this list before its objects are restored by prefix.
bool IsArchiveClass(const std::string& storageClass) {
  return storageClass == "COLD" || storageClass == "DEEP_ARCHIVE" || storageClass == "GLACIER";
}

namespace {

class RestoreCommand : public RecursiveCommand {
 public:
  RestoreCommand()
      : RecursiveCommand("restore", {"cloud_url [options...]"}, "restore objects in a bucket to be readable", false),
        features_(LoadBatchFeatures("restore")) {
    // The lambdas stored in define, help and action capture this, so the command must stay at the
    // address where it was built. initRestoreNew constructs it in place inside a shared_ptr.
    define = [this](FlagSet& flags) {
      init();
      flags.Bool(&recursive, "r", false, "");
      flags.Bool(&force, "f", false, "");
      flags.Bool(&forceRecord, "fr", false, "");
      flags.Bool(&isPosix, "fs", false, "");
      flags.Bool(&version, "v", false, "");
      flags.Bool(&skipCheckRestore_, "skip-check-restore", false, "");
      flags.Int(&jobs, "j", 0, "");
      flags.Int(&days_, "d", 1, "");
      flags.String(&encodingType, "encoding-type", "", "");
      // Without -t the typed value is "expedited", which check() turns into "Expedited" for the
      // request.
      flags.String(&tierTyped_, "t", "expedited", "");
      flags.String(&versionId, "versionId", "", "");
      flags.String(&outDir, "o", "", "");
      DefinePayer(flags, features_, &payer);
    };
    help = [this] { printRestoreHelp(); };
    action = [this] {
      Actions a;
      a.checkParam = [this](const std::string&) { return check(); };
      // restoreObjectNew reports just success or failure, so every failure becomes the same
      // Executed kind here. The details of a service error go out through the task's printFailed
      // callback instead.
      a.single = [this](const std::string& bucket, const std::string& key, int mode) -> common::Result<> {
        if (!restoreObjectNew(bucket, key, versionId, mode)) return assist::FailNamed(common::ErrKind::Executed);
        return {};
      };
      a.batch = [this](const std::string& bucket, const std::string& prefix) { return restoreObjectsNew(bucket, prefix); };
      a.recordStart = [this] { return RecordStartWithHeaders(*this, "version id"); };
      return chooseAction(a);
    };
  }

 private:
  // Does more than validate: it also fills tier_, so it has to succeed before a request is built.
  // Both ends of the day range are allowed: 1 and 30 pass, 0 and 31 are refused with a message.
  bool check() {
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
    return CheckPayer(payer);
  }

  // Describes one restore as an ObjectTask and leaves the running to RunObjectTask. The callbacks
  // capture the parameters, withVersion and this by reference, so they are valid only until this
  // function returns and must not be kept for later.
  bool restoreObjectNew(const std::string& bucket, const std::string& key, const std::string& vid, int mode) {
    // Carries its own leading space, so the messages read "[key] with version id [7] in the
    // bucket" with a version and "[key] in the bucket" without one.
    const std::string withVersion = vid.empty() ? "" : fmt::format(" with version id [{}]", vid);
    ObjectTask task{bucket, key, vid};
    task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
      vltclient::RestoreObjectInput input;
      input.Bucket = bucket;
      input.Key = key;
      input.VersionId = vid;
      input.Days = days_;
      input.Tier = tier_;
      return vltClient()->RestoreObject(&input, payerOptions());
    };
    task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
      const std::string line =
          fmt::format("Start to restore object [{}]{} in the bucket [{}] successfully, cost [{}] ms, request id [{}]",
                      key, withVersion, bucket, cost, reply.RequestId);
      // The console line gets a trailing space when no version is given; the log line does not.
      // Anything comparing the two outputs has to allow for that.
      printLine(vid.empty() ? line + " " : line);
      doLog(Level::DEBUG, line);
    };
    task.printFailed = [&](int64_t cost, const vltclient::Error& error) {
      logError(error, Level::INFO,
               fmt::format("Start to restore object [{}]{} in the bucket [{}] failed, cost [{}] ms", key, withVersion,
                           bucket, cost));
    };
    return RunObjectTask(*this, mode, task);
  }

  // Returns true when a listed object should be left alone. The checks run from cheap to costly:
  // the storage class comes with the listing, so a STANDARD object is skipped without a request,
  // and only an archive object leads to a metadata call. With -skip-check-restore that call is
  // dropped too, and every archive object is sent for restore.
  bool isSkipFunc(const std::string& bucket, const std::string& key, const std::string& vid,
                  const std::string& storageClass) {
    if (!IsArchiveClass(storageClass)) return true;
    if (skipCheckRestore_) return false;
    auto meta = getObjectMetadataByClient(bucket, key, vid, *vltClient(), payer);
    if (!meta) {
      doLog(Level::WARN, fmt::format("Failed to get object metadata [{}] with version id [{}] in the bucket [{}], "
                                     "unable to determine restoration status, falling back to using the object's "
                                     "storage class ",
                                     key, vid, bucket));
      // The status could not be read, so the storage class alone decides: the object is archived
      // and the restore is attempted rather than silently dropped.
      return false;
    }
    // The status text is not parsed. Any non-empty value skips the object, whatever stage of
    // restoring it describes.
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

  // Hands recursiveAction one callback that submits the work, one that reports a listing failure
  // and one that starts the records. With -v the versions are listed and each is restored by its
  // own version id; otherwise plain objects are listed.
  common::Result<> restoreObjectsNew(const std::string& bucket, const std::string& prefix) {
    return recursiveAction(
        [&](concurrent::Pool& pool, progress::SingleBarChan& bar) -> Submitted {
          // Runs before any listing. On failure nothing has been submitted, so the count is 0 and
          // the tool's own error is wrapped as a client error to fit the Submitted type.
          if (auto r = handlePosixBucketWithVersion(bucket); !r) return Submitted{0, vltclient::Error::Client(r.error().Error())};
          if (version) {
            return submitListVersionsTask(
                bucket, prefix, "restore", pool, bar,
                [this](const std::string& b, const std::string& k, const std::string& v) {
                  return restoreObjectNew(b, k, v, 2);
                },
                [&](const vltclient::Version& v) { return isSkipFunc(bucket, v.Key, v.VersionId, v.StorageClass); },
                nullptr, false);
          }
          // The version id is left blank for both the restore and the filter, so a -versionId on
          // the command line has no effect on a batch run.
          return submitListObjectsTask(
              bucket, prefix, "restore", pool, bar,
              [this](const std::string& b, const std::string& k) { return restoreObjectNew(b, k, "", 2); },
              [&](const vltclient::Content& c) { return isSkipFunc(bucket, c.Key, "", c.StorageClass); });
        },
        [&](const vltclient::Error& err) {
          logError(err, Level::ERROR, fmt::format("\nList objects in the bucket [{}] to restore failed", bucket));
        },
        [this] { return RecordStartWithHeaders(*this, "version id"); }, true);
  }

  void printRestoreHelp() {
    // Works on a copy, because the refreshAKSK entry is switched off below and features_ must keep
    // its loaded value. The flag is read into refresh before that; read afterwards, it would be
    // false and the credential options would vanish from the page.
    BatchFeatures shown = features_;
    const bool refresh = shown.globals["refreshAKSK"];
    // restore names its token option -token and prints its own entries.
    shown.globals["refreshAKSK"] = false;
    const std::string tails = refresh ? " [-i=xxx] [-k=xxx] [-token=xxx] [-e=xxx]" : "";
    std::vector<std::pair<std::string, std::string>> options = {
        {"-r", "batch restore objects by prefix"},
        {"-f", "force mode, the progress will not be suspended while an object is to be restored"},
        {"-fr", "force to generate the record files when restoring one object"},
        {"-v", "restore versions of objects by prefix"},
        {"-d=1", "retention period of each restored object, in days. the range is [1, 30] and the default value is 1"},
        {"-skip-check-restore", "skip check restore status for the object"},
        {"-j=1", "the maximum number of concurrent restore jobs, the default value can be set in the config file"},
        {"-versionId=xxx", "the version ID of the object to be restored"},
        {"-t=xxx", "option for restoring objects, possible values are [standard|expedited]"},
        {"-o=xxx", "the output dir, used to record the restore results"},
        {"-encoding-type=url", "encoding of file names. The value is url. If this option is not specified, the file "
                               "names are not encoded."},
        {"-config=xxx", "the path to the custom config file when running this command"}};
    // Depends on the same flag as tails, so the syntax lines and the option list show the
    // credential options together or not at all.
    if (refresh) {
      options.insert(options.end(), {{"-e=xxx", "endpoint"},
                                     {"-i=xxx", "access key ID"},
                                     {"-k=xxx", "security key ID"},
                                     {"-token=xxx", "security token"}});
    }
    PrintBatchHelp(shown, "restore objects in a bucket to be readable",
                   {{"vltutil restore vlt://bucket/key [-d=1] [-t=xxx] [-versionId=xxx] [-fr] [-o=xxx] [-config=xxx]" +
                     tails},
                    {"vltutil restore vlt://bucket/[prefix] -r [-f] [-v] [-d=1] [-t=xxx] [-o=xxx] [-j=1] "
                     "[-config=xxx]" +
                     tails}},
                   options);
  }

  BatchFeatures features_;
  bool skipCheckRestore_ = false;
  int days_ = 1;
  // tierTyped_ holds the -t text as given, for the error message; tier_ holds the spelling sent in
  // requests and is set only by check().
  std::string tierTyped_, tier_;
};

}  // namespace

std::shared_ptr<Command> initRestoreNew() { return std::make_shared<RestoreCommand>(); }

}  // namespace orvex::storagetool::command
