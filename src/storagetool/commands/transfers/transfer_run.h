// One run of a transfer command (cp, sync, mv, check): its state as a
// value and what every branch of it shares.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storagetool/framework/object_batch.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/object_transfers.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/commands/transfers/declared_transfer.h"
#include "storagetool/commands/transfers/transfer_args.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

// A local folder to upload and where it goes.
struct FolderTarget {
  std::string bucket, keyPrefix, folder;
  std::string archiveDir;  // absolute, or empty without -arcDir
  bool flatWalk = false;   // no folder name in front of the keys (-flat, or a linked folder already named)
};

// One run of a transfer command as a value: what the command line gave,
// what the run decided of it (the plan) and what it owns while it goes
// (reports, the bucket versions asked, the snapshot, the task limiter).
// What the run does is the free functions below and in the headers of the
// branches (upload_branch.h, copy_branch.h, cp_folders.h,
// upload_by_object.h, cp_recover.h).
struct TransferRun {
  // `typed`: the command's parsed transfer options and URLs.
  TransferRun(framework::RunContext& ctx, std::string_view word, const TransferArgs& typed);
  TransferRun(const TransferRun&) = delete;
  TransferRun& operator=(const TransferRun&) = delete;

  framework::RunContext& ctx;
  const std::string word;
  // The arguments of this run; `forced` is what the command fixes (sync:
  // -r, -f, -flat, -u), applied by fix.
  TransferArgs args;
  std::function<void(TransferArgs&)> forced;
  void fix(std::function<void(TransferArgs&)> rule);

  framework::RunReports reports;
  framework::BucketVersions versions;
  // What the run decided of its options and the configuration, once the
  // URLs are prepared: the engines' settings, the jobs, the filters, the
  // folders.
  framework::TransferPlan plan;

  // Told the key of every file and folder the -u upload walk meets, before
  // anything is skipped (may be empty): the local side of the delete phase.
  std::function<void(const std::string& key)> onLocalKey;
  // The bandwidth limit of the per-object transfers; none unless a run sets it.
  std::shared_ptr<ratelimit::RateLimiter> taskLimiter;
  // Loaded by a folder upload with -snapshot; null otherwise.
  std::unique_ptr<transfer::UploadSnapshot> snapshotMap;

  // The first checks of every transfer command line: at least two words
  // (else the help and "Error: Invalid args, please refer to help doc"),
  // the two URLs and nothing else, the plan. InvalidArgsError after the
  // message.
  common::Result<TransferUrls> prepareUrls();
  // prepareUrls, then the rules of -delete (see checkDeletePrerequisites)
  // with the -u and -r typed; a run with `forced` set fixes them.
  common::Result<TransferUrls> prepareUrlsForDelete();
};

// The whole plan of a run that moves data (planTransfer). Error: its first
// refusal.
common::Result<> prepareOptions(TransferRun& run);
// The plan of check: only the effective -threshold and -j. Error: the
// threshold's.
common::Result<> prepareThresholdAndJobs(TransferRun& run);
// A non-empty -encoding-type other than "url": "Error: Invalid
// encoding-type [%s], possible values are: [url]", InvalidArgsError.
common::Result<> checkEncodingType(const TransferRun& run);

// An engine on the run's client whose warnings go to the warning report.
transfer::Engine makeEngine(TransferRun& run);
// The per-object transfers of this run, recording into its reports.
framework::ObjectTransfers objectTransfers(TransferRun& run);
// The filters of the engines; questions are asked on the console.
transfer::FolderFilters folderFilters(const TransferRun& run);
// The bucket's version text, asked once per bucket.
std::string checkBucketVersion(TransferRun& run, const std::string& bucket);

// The parameter banner.
void printParams(TransferRun& run, bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir);
// Start the task clock and write the three report headers with `sizeTitle`
// naming the first column ("file size" of an upload, "object size" of a
// download or a copy, "src size" of a recovery).
std::chrono::system_clock::time_point recordStartWithTitles(TransferRun& run, const std::string& sizeTitle);
// Tests every bucket (printed, CheckBucketStatusError), then runs `action`
// with the reports open. With -crr and two buckets the first, the source,
// is tested through the cross-region client.
common::Result<> ensureBucketsAndStartAction(TransferRun& run, const std::vector<std::string>& buckets,
                                             const std::function<common::Result<>()>& action, bool recordEndLine);
// Puts the folder objects of every parent of `key` (not with
// -disableDirObject, not in a dry run); failures are only logged.
void ensureParentFolder(TransferRun& run, const std::string& bucket, const std::string& key, const std::string& acl);

}  // namespace orvex::storagetool::commands::transfers
