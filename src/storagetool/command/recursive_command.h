// The recursive base of the commands still built as classes (the transfer
// commands): the batch options as fields, the filters (ObjectFilter), the
// bucket-version cache and the state of parallel folder scans. A command run
// as a function takes BatchArgs, an ObjectFilter and the batch functions of
// object_batch.h instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storagetool/command/object_batch.h"
#include "storagetool/command/object_filter.h"
#include "storagetool/command/report_command.h"
#include "storagetool/concurrent/pool.h"

namespace orvex::storagetool::command {

class RecursiveCommand : public ReportCommand {
 public:
  using ReportCommand::ReportCommand;

  // The per-run reset before the command runs.
  void init();

  // The filters of includes, excludes and timeRange (ObjectFilter's).
  bool checkInclude() { return filter.checkInclude(includes); }
  bool checkExclude() { return filter.checkExclude(excludes); }
  bool checkTimeRange() { return filter.checkTimeRange(timeRange); }
  bool matchInclude(std::string_view path) const { return filter.matchInclude(path); }
  bool matchExclude(std::string_view path) const { return filter.matchExclude(path); }
  bool matchLastModifiedTime(int64_t unixSeconds) const { return filter.matchLastModifiedTime(unixSeconds); }
  bool ifNotMatchDownload(std::string_view key, int64_t lastModified) const {
    return filter.ifNotMatchDownload(key, lastModified);
  }

  std::string checkBucketVersion(const std::string& bucket) { return versions_.checkBucketVersion(context(), bucket); }

  // The batch options the fields below stand for; the options typed after
  // the URL are parsed into them once the run has started.
  BatchArgs batch;


  bool &recursive = batch.recursive, &force = batch.force, &isPosix = batch.posix, &version = batch.versions;
  int& jobs = batch.jobs;
  std::string &encodingType = batch.encodingType, &versionId = batch.versionId;
  bool matchFolder = false, at = false, disableDirObject = false;
  std::string timeRange;
  std::vector<std::string> includes, excludes;
  ObjectFilter filter;

  // Parallel folder scans.
  std::shared_ptr<concurrent::Pool> scanPool;
  std::atomic<int32_t> scanErrorFlag{0};
  std::optional<vltclient::Error> scanError;

 private:
  BucketVersions versions_;
};

}  // namespace orvex::storagetool::command
