// One run of a transfer command (cp, sync, mv, check) as a value: its
// arguments, its context and reports, and the transfers of objects, trees
// and recorded tasks. The tree transfers of cp (-r) use the folder engines
// for a plain run; with -u, -dryRun or -snapshot every object goes through
// the per-object transfer, which decides the skip and writes nothing in a
// dry run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storagetool/command/object_batch.h"
#include "storagetool/command/object_filter.h"
#include "storagetool/command/object_transfers.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/run_reports.h"
#include "storagetool/command/url_args.h"
#include "storagetool/commands/transfers/declared_transfer.h"
#include "storagetool/commands/transfers/transfer_args.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

struct DeleteContext;
struct RecoveredTask;

// A local folder to upload and where it goes.
struct FolderTarget {
  std::string bucket, keyPrefix, folder;
  std::string archiveDir;  // absolute, or empty without -arcDir
  bool flatWalk = false;   // no folder name in front of the keys (-flat, or a linked folder already named)
};

class TransferRun {
 public:
  // `typed`: the command's parsed transfer options, which the command line
  // may still parse more into (the options typed after the URLs).
  TransferRun(command::RunContext& ctx, std::string_view word, const TransferArgs& typed);
  TransferRun(const TransferRun&) = delete;
  TransferRun& operator=(const TransferRun&) = delete;

  command::RunContext& ctx;
  const std::string word;
  // The arguments of this run, taken again once the URLs are prepared;
  // `forced` then sets what the command fixes (sync: -r, -f, -flat, -u).
  TransferArgs args;
  std::function<void(TransferArgs&)> forced;
  void takeArgs();

  command::RunReports reports;
  command::BucketVersions versions;
  // What the run decided of its options and the configuration, once the
  // URLs are prepared: the engines' settings, the jobs, the filters, the
  // folders.
  command::TransferPlan plan;

  // The whole plan of a run that moves data; false after printing the
  // first refusal.
  bool prepareOptions();
  // The plan of check: only the effective -threshold and -j (a bad
  // threshold printed: false).
  bool prepareThresholdAndJobs();

  // An engine on the run's client whose warnings go to the warning report.
  transfer::Engine makeEngine();
  // The per-object transfers of this run, recording into its reports.
  command::ObjectTransfers objects();
  // The filters of the engines; questions are asked on the console.
  transfer::FolderFilters folderFilters() const;
  // The bucket's version text, asked once per bucket.
  std::string checkBucketVersion(const std::string& bucket) { return versions.checkBucketVersion(ctx, bucket); }

  // The parameter banner.
  void printParams(bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir);
  // Start the task clock and write the three report headers with
  // `sizeTitle` naming the first column ("file size" of an upload, "object
  // size" of a download or a copy, "src size" of a recovery).
  std::chrono::system_clock::time_point recordStartWithTitles(const std::string& sizeTitle);

  // Tests every bucket (printed, CheckBucketStatusError), then runs
  // `action` with the reports open. With -crr and two buckets the first,
  // the source, is tested through the cross-region client.
  common::Result<> ensureBucketsAndStartAction(const std::vector<std::string>& buckets,
                                               const std::function<common::Result<>()>& action, bool recordEndLine);
  // Puts the folder objects of every parent of `key` (not with
  // -disableDirObject, not in a dry run); failures are only logged.
  void ensureParentFolder(const std::string& bucket, const std::string& key, const std::string& acl);

  // Each tests its buckets, opens the reports, prints the banner, and ends
  // with the counts. Error: "UncompeletedError" when any object failed.
  common::Result<> uploadFolderTree(const FolderTarget& target, const transfer::ObjectAttributes& attributes);
  // The folder upload of -delete: the bucket's file-system status, the
  // pre-flight count, the upload collecting the local keys, then the
  // delete phase of `commandName`, only after an upload without failures.
  common::Result<> uploadFolderWithDelete(const FolderTarget& target, const transfer::ObjectAttributes& attributes,
                                          const std::string& commandName, bool deleteForce);
  // A folder that is a file is refused with "Error: Cannot download to the
  // folder [%s] due to a file with the same name exits" and `refusalEnd`
  // (sync's "!").
  common::Result<> downloadFolderTree(const std::string& bucket, const std::string& prefix, const std::string& folder,
                                      std::string_view refusalEnd = "");
  common::Result<> copyFolderTree(const std::string& sourceBucket, const std::string& sourcePrefix,
                                  const std::string& bucket, const std::string& prefix,
                                  const transfer::ObjectAttributes& attributes);

  // The first checks of every transfer command line: at least two words
  // (else the help and "Error: Invalid args, please refer to help doc"),
  // the two URLs and nothing else, the resolved options. InvalidArgsError
  // after the message.
  common::Result<TransferUrls> prepareUrls();
  // prepareUrls, then the rules of -delete (see checkDeletePrerequisites)
  // with the -u and -r just parsed; a run with `forced` set fixes them.
  common::Result<TransferUrls> prepareUrlsForDelete();
  // A non-empty -encoding-type other than "url": "Error: Invalid
  // encoding-type [%s], possible values are: [url]", InvalidArgsError.
  common::Result<> checkEncodingType() const;

  // Uploads the file or folder `source` to the cloud URL `destination`: a
  // file as one object (onto the key, or under it when it ends with "/"),
  // a folder through `folder` (refused with "Error: Must pass -r to upload
  // folder!" unless `folderAllowed`). With -link a symbolic link uploads
  // what its chain ends at; a linked folder keeps the link's name unless
  // flat. With -arcDir and without -f the archiving is confirmed first (no:
  // InterruptedError). Nothing is written before the checks passed.
  // Errors: FileNotFoundError, InvalidArgsError, the task's.
  using FolderUpload = std::function<common::Result<>(const FolderTarget& target,
                                                      const transfer::ObjectAttributes& attributes)>;
  // The folder upload of cp and sync: with -delete the upload and the delete
  // phase of `commandName` (no question with `deleteForce`), else the tree.
  FolderUpload folderUploadFor(const std::string& commandName, bool deleteForce);
  common::Result<> uploadSource(const std::string& source, const std::string& destination, bool folderAllowed,
                                const FolderUpload& folder);

  // A download source split into bucket and key. InvalidArgsError after
  // the split's error or "Error: Cannot download from [%s], the url
  // contains empty folder".
  common::Result<command::BucketAndKey> downloadSource(const std::string& source);

  // The copy branch of cp and sync: the limits without -crr
  // (checkCopyArgsWithNoCrr), the checked copy arguments, the parent
  // folders of the destination, then one object (cp without -r) or the
  // whole prefix. Without -crr the two buckets must share a location.
  common::Result<> doCopy(const std::string& source, const std::string& destination);
  // Without -crr: "Error: The max jobs for copy is %d" / "Error: The max
  // parallel for copy is %d" above 10000, InvalidArgsError.
  common::Result<> checkCopyArgsWithNoCrr() const;

  // The single-object run: through the reports with -fr, else printed.
  // ExecutedError when the task failed.
  // `sizeTitle` names the first column of the report headers ("file size"
  // of an upload, "object size").
  common::Result<> single(const std::vector<std::string>& buckets,
                          const std::function<command::ObjectResult(command::Reporting how)>& task, bool showVerify,
                          bool showTempFileDir, const std::string& sizeTitle);

  // The folder upload of -u, -dryRun and -snapshot for a list of absolute
  // local paths under one key prefix: a file as the prefix and its name, a
  // folder as uploadTreeByObject (with -r), each failure recorded for its
  // entry.
  common::Result<> uploadListByObject(const transfer::Engine& engine, const std::string& bucket,
                                      const std::string& keyPrefix, const std::vector<std::string>& paths,
                                      const transfer::ObjectAttributes& attributes);
  // The folder upload engine's settings of this command line (-j, -flat,
  // -link, -arcDir, filters, -snapshot), recording and counting every
  // outcome and skip under `bucket`. Each file and folder goes through the
  // per-object upload on `engine`, which must outlive the upload.
  transfer::FolderUploadOptions folderUploadOptions(const transfer::Engine& engine, const std::string& bucket,
                                                    const transfer::ObjectAttributes& attributes);
  // Opens the -snapshot file (not in a dry run); false after printing why.
  bool openSnapshot();
  // Writes out and drops the snapshot of this run.
  void closeSnapshot();

  // cp -recover: the failed tasks recorded by an earlier run of task id
  // `taskId`, run again with the options of this command line, into reports
  // of a new task id; with `clear` the reports read are removed. Errors:
  // TaskNotFoundError ("Error: Cannot find any failed-record file for task
  // id [%s]!"), InvalidArgsError, InitializingError (the cross-region
  // client of -crr), ExecutedError, and UncompeletedError when a task failed
  // again.
  common::Result<> doRecover(const std::string& taskId, bool clear);

  // Told the key of every file and folder the -u upload walk meets, before
  // anything is skipped (may be empty): the local side of the delete phase.
  std::function<void(const std::string& key)> onLocalKey;
  // The bandwidth limit of the per-object transfers; none unless a run sets it.
  std::shared_ptr<ratelimit::RateLimiter> taskLimiter;
  // Loaded by a folder upload with -snapshot; null otherwise.
  std::unique_ptr<transfer::UploadSnapshot> snapshotMap;

 private:
  const TransferArgs& typed_;
  // Records and counts a failure met before an object's transfer began.
  void recordFailure(const std::string& route, const transfer::TransferError& error);
  // The folder upload of -u, -dryRun and -snapshot: each entry through the
  // per-object transfer, which decides the skip; -arcDir archives what
  // went up.
  common::Result<> uploadTreeByObject(const transfer::Engine& engine, const FolderTarget& target,
                                      const transfer::ObjectAttributes& attributes);
  // The phase's view of this run.
  DeleteContext deleteContext(const std::string& commandName, bool deleteForce);
  // How a tree transfer's reports look: the first column of the headers,
  // whether the banner shows the temporary-file folder, and whether the
  // summary tells the bytes (the folder engines publish the totals).
  struct ReportShape {
    std::string sizeTitle;
    bool showTempFileDir = false;
    bool bytesSummary = false;
  };
  // Runs `transfer` with the reports open, then writes the counts.
  common::Result<> inReports(const std::vector<std::string>& buckets, const ReportShape& shape,
                             const std::function<common::Result<>(const transfer::Engine&)>& transfer);

  // What one recovery run shares between its scan and its tasks.
  struct Recovery {
    const transfer::Engine* engine = nullptr;
    transfer::ObjectAttributes attributes;
    progress::SingleBarChan* bar = nullptr;
    std::function<void(std::function<void()>)> submit;
    // Records submitted or failed before submission; their bytes (or copy
    // units); what the bar counts to.
    std::atomic<int64_t> tasks{0}, volume{0}, barAmount{0};
    int mode = -1;          // of the first usable record: fixes the bar
    bool unitMode = false;  // copies counted in units, not bytes
  };
  void recoverTasks(Recovery& run, const std::vector<std::string>& files);
  // The bar's template for the run's first mode; with -f it starts now.
  void setBarchByMode(Recovery& run);
  // One record: checked again, then handed to the pool, or failed at once.
  void recoverTask(Recovery& run, const RecoveredTask& task);
  void recoverUploadTask(Recovery& run, const RecoveredTask& task);
  void recoverDownloadTask(Recovery& run, const RecoveredTask& task);
  void recoverCopyTask(Recovery& run, const RecoveredTask& task);
  // Left out by the name filters or the time range.
  bool isSkipByMatch(const std::string& key, int64_t lastModified) const;
  // Counts and records (unless `record` is empty) a task that failed before
  // it was submitted.
  void failNow(Recovery& run, const std::string& record);
  // Records and counts a folder task (`error` empty when it succeeded).
  void recordFolderTask(const std::string& route, const std::string& verb, const std::string& error);
};

// Whether a recorded download target may be written: an absolute, clean
// path that is no folder for an object key. Keys never climb out of their
// folder through a report.
bool isSafeRecoveredTarget(const std::string& path, const std::string& key);

}  // namespace orvex::storagetool::commands::transfers
