// The `ls` command: buckets, objects under a prefix, their total size, and
// the walk of a file-system bucket.
#pragma once

#include <ctime>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storagetool/framework/declaration.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/commands/listing/list_pages.h"
#include "storagetool/commands/listing/object_listing.h"
#include "vltclient/model_bucket.h"

namespace orvex::storagetool::commands::listing {

extern const framework::CommandSpec kLs;

// A file time as the report listing shows it: "2024-05-01 08:30:00.1234567
// +0800 CST" in the local zone, the fraction only when not zero.
std::string reportTimeText(const struct timespec& t);

// The bucket tables; `classes` maps a bucket to its storage class (-sc).
void printListBucketsResult(framework::Console& console, const std::vector<vltclient::Bucket>& buckets,
                            const std::string& format);
void printListBucketsResultWithSC(framework::Console& console, const std::vector<vltclient::Bucket>& buckets,
                                  const std::string& format, const std::map<std::string, std::string>& classes);

struct LsArgs {
  framework::LineWords url;
  bool brief = false, storageClass = false, dir = false, posix = false, multipart = false, all = false,
       versions = false, du = false, failed = false;
  int jobs = 0;
  int64_t limit = 1000;
  std::string bytesFormat, marker, versionIdMarker, uploadIdMarker, outDir, format, encodingType;
};

// The listings of one run of ls, each on the run's options and context.
// The account's buckets. Error: ExecutedError.
common::Result<> listBuckets(const LsArgs& args, framework::RunContext& ctx);
// Objects under the prefix as the options ask. Error: UncompeletedError.
common::Result<> listObjectsOfPrefix(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                                     const std::string& prefix);
// Versions and delete markers under the prefix. Error: UncompeletedError.
common::Result<> listVersions(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                              const std::string& prefix);
// Multipart uploads in progress under the prefix. Error: UncompeletedError.
common::Result<> listMultipartUploads(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                                      const std::string& prefix);
// The newest failure reports of cp and sync under -o, with their task ids.
common::Result<> listFailedReports(const LsArgs& args, framework::RunContext& ctx);

struct LevelResult {
  std::string nextMarker;
  int64_t total = 0;
};
// One listing level from `marker` on, at most `limit` entries (0 or less:
// all) into `into`; with -fs the sub-folders below it too.
vltclient::Result<LevelResult> listObjects(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                                           const std::string& prefix, const std::string& marker, int64_t limit,
                                           ObjectListing& into, std::atomic<int64_t>& counter);

}  // namespace orvex::storagetool::commands::listing
