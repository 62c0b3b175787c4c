// The base of commands that act on one object or, with -r, on every object
// under a prefix: recursion switches, name and time filters, the state of
// parallel folder scans.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <re2/re2.h>

#include "storagetool/command/report_command.h"
#include "storagetool/concurrent/pool.h"
#include "storagetool/progress/bar.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::command {

class RecursiveCommand : public ReportCommand {
 public:
  using ReportCommand::ReportCommand;

  // The per-run reset before the command runs.
  void init();

  // Compile -include / -exclude; print "Error: The include pattern [%s] is
  // not well-formed, %s" (exclude alike) and answer false on a bad one.
  bool checkInclude();
  bool checkExclude();
  // Reads -timeRange "time1-time2" ("*" open) into gt and lt.
  bool checkTimeRange();

  // No include pattern, or one matches.
  bool matchInclude(std::string_view path) const;
  // An exclude pattern matches.
  bool matchExclude(std::string_view path) const;
  // Within [gt, lt] (whole Unix seconds), or no time range.
  bool matchLastModifiedTime(int64_t unixSeconds) const;
  // The object is excluded, not included or outside the time range.
  bool ifNotMatchDownload(std::string_view key, int64_t lastModified) const;

  // The batch: submits one task per object through `submitter` to a pool of
  // -j workers, waits for them, writes the summary. UncompeletedError when
  // the listing failed (its error handed to `onListError`) or a task failed.
  struct Submitted {
    int64_t count = 0;
    std::optional<vltclient::Error> listError;
  };
  using Submitter = std::function<Submitted(concurrent::Pool&, progress::SingleBarChan&)>;
  common::Result<> recursiveAction(const Submitter& submitter,
                                   const std::function<void(const vltclient::Error&)>& onListError,
                                   const std::function<std::chrono::system_clock::time_point()>& recordStart,
                                   bool metrics);

  // Paged listings on the command thread; one task per object (confirmed
  // one by one unless -f) submitted to `pool`. Returns the number submitted
  // and the listing's error.
  using ObjectAction = std::function<bool(const std::string& bucket, const std::string& key)>;
  using VersionAction =
      std::function<bool(const std::string& bucket, const std::string& key, const std::string& versionId)>;
  Submitted submitListObjectsTask(const std::string& bucket, const std::string& prefix, const std::string& actionName,
                                  concurrent::Pool& pool, progress::SingleBarChan& bar, const ObjectAction& action,
                                  const std::function<bool(const vltclient::Content&)>& skip);
  Submitted submitListVersionsTask(const std::string& bucket, const std::string& prefix,
                                   const std::string& actionName, concurrent::Pool& pool,
                                   progress::SingleBarChan& bar, const VersionAction& action,
                                   const std::function<bool(const vltclient::Version&)>& skipVersion,
                                   const std::function<bool(const vltclient::DeleteMarker&)>& skipMarker,
                                   bool withDeleteMarkers);

  // The bucket's version text, asked once per bucket ("unknown" on failure).
  std::string checkBucketVersion(const std::string& bucket);
  // CheckBucketStatusError when the file-system status cannot be read; warns
  // that -v is ignored for a file-system bucket.
  common::Result<> handlePosixBucketWithVersion(const std::string& bucket);

  // The command's entry: one object, a whole bucket, or with -r a batch.
  struct Actions {
    std::function<bool(const std::string& key)> checkParam;                      // may be empty
    std::function<common::Result<>(const std::string& bucket)> bucketAction;    // may be empty
    std::function<bool(const std::string& bucket, const std::string& key)> confirmSingle;  // may be empty
    std::function<common::Result<>(const std::string& bucket, const std::string& key, int mode)> single;
    std::function<common::Result<>(const std::string& bucket, const std::string& prefix)> batch;
    std::function<std::chrono::system_clock::time_point()> recordStart;
  };
  common::Result<> chooseAction(const Actions& actions);
  common::Result<> chooseActionMakeEnsure(const std::string& bucket);
  common::Result<> chooseActionWithForceRecord(const std::string& bucket, const std::string& key,
                                               const Actions& actions);

  bool recursive = false, force = false, matchFolder = false, at = false, disableDirObject = false;
  bool isPosix = false, version = false;
  int jobs = 0;
  std::map<std::string, std::string> bucketsVersionMap;
  std::string timeRange, encodingType, versionId;
  int64_t gt = 0, lt = std::numeric_limits<int64_t>::max();
  std::vector<std::string> includes, excludes;
  std::vector<std::shared_ptr<const re2::RE2>> includeRegexs, excludeRegexs;

  // Parallel folder scans.
  std::shared_ptr<concurrent::Pool> scanPool;
  std::atomic<int32_t> scanErrorFlag{0};
  std::optional<vltclient::Error> scanError;

 private:
  bool compile(const std::vector<std::string>& patterns, std::vector<std::shared_ptr<const re2::RE2>>& out,
               const char* kind);
};

}  // namespace orvex::storagetool::command
