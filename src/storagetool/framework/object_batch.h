// A command that acts on one object or, with -r, on every object under a
// prefix: the batch options, the paged listings that submit one task per
// object to a pool, the batch's summary, the entry that chooses between one
// object, a bucket and a batch, and the bucket-version cache.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/framework/object_result.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/concurrent/pool.h"
#include "storagetool/progress/bar.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::framework {

// -r, -f, -v, -fs, -j, -versionId and -encoding-type (the report options
// are ReportArgs).
struct BatchArgs {
  bool recursive = false, force = false, versions = false, posix = false;
  int jobs = 0;
  std::string versionId, encodingType;
};

// What a batch reaches: the run, its reports and its options.
struct ObjectBatch {
  RunContext& ctx;
  RunReports& reports;
  const BatchArgs& args;
};

// What a listing handed to the pool: the number of tasks and the listing's
// error.
struct Submitted {
  int64_t count = 0;
  std::optional<vltclient::Error> listError;
};
using Submitter = std::function<Submitted(concurrent::Pool&, progress::SingleBarChan&)>;

// The batch: submits one task per object through `submitter` to a pool of
// -j workers, waits for them, writes the summary. UncompeletedError when a
// task failed, or when the listing failed: then it carries the listing's
// error after `listFailedText` (logged at ERROR as it is).
common::Result<> recursiveAction(const ObjectBatch& batch, const Submitter& submitter,
                                 std::string_view listFailedText,
                                 const std::function<std::chrono::system_clock::time_point()>& recordStart,
                                 bool metrics);

// Paged listings on the command thread; one task per object (confirmed one
// by one unless -f) submitted to `pool`, its outcome counted on the run's
// counters. Returns the number submitted and the listing's error.
using ObjectAction = std::function<ObjectResult(const std::string& bucket, const std::string& key)>;
using VersionAction =
    std::function<ObjectResult(const std::string& bucket, const std::string& key, const std::string& versionId)>;
Submitted submitListObjectsTask(const ObjectBatch& batch, const std::string& bucket, const std::string& prefix,
                                const std::string& actionName, concurrent::Pool& pool, progress::SingleBarChan& bar,
                                const ObjectAction& action,
                                const std::function<bool(const vltclient::Content&)>& skip);
Submitted submitListVersionsTask(const ObjectBatch& batch, const std::string& bucket, const std::string& prefix,
                                 const std::string& actionName, concurrent::Pool& pool,
                                 progress::SingleBarChan& bar, const VersionAction& action,
                                 const std::function<bool(const vltclient::Version&)>& skipVersion,
                                 const std::function<bool(const vltclient::DeleteMarker&)>& skipMarker,
                                 bool withDeleteMarkers);

// The buckets' version texts of a run, each asked once.
class BucketVersions {
 public:
  // The bucket's version text ("unknown" on failure, logged at WARN).
  std::string checkBucketVersion(const RunContext& ctx, const std::string& bucket);

 private:
  std::map<std::string, std::string> bucketsVersionMap;
};

// CheckBucketStatusError with the status's error when the file-system status
// cannot be read; tells that -v is ignored for a file-system bucket.
common::Result<> handlePosixBucketWithVersion(const RunContext& ctx, const std::string& bucket, bool versions);

// The command's entry: one object, a whole bucket, or with -r a batch.
struct Actions {
  // The options' check before anything is sent: its failure. May be empty.
  std::function<common::Result<>(const std::string& key)> checkParam;
  std::function<common::Result<>(const std::string& bucket)> bucketAction;    // may be empty
  std::function<bool(const std::string& bucket, const std::string& key)> confirmSingle;  // may be empty
  // mode as simpleAction's: 0 printed, 1 reported (-fr)
  std::function<common::Result<>(const std::string& bucket, const std::string& key, int mode)> single;
  std::function<common::Result<>(const std::string& bucket, const std::string& prefix)> batch;
  std::function<std::chrono::system_clock::time_point()> recordStart;  // may be empty
};
// `url`: the command line's, prepared before the reports are made (the
// options typed after it are parsed by then).
common::Result<> chooseAction(const ObjectBatch& batch, const BucketAndKey& url, const Actions& actions);
// The bucket is there and the reports are open (without a warning report);
// else the failure with its text.
common::Result<> chooseActionMakeEnsure(const ObjectBatch& batch, const std::string& bucket);
// One object, reported with -fr.
common::Result<> chooseActionWithForceRecord(const ObjectBatch& batch, const std::string& bucket,
                                             const std::string& key, const Actions& actions);

}  // namespace orvex::storagetool::framework
