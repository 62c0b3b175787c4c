// The base of cp, sync, mv and the archive upload: the object options of
// uploads, downloads and copies, the engine they share, and the per-object
// transfers with their report records and console lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/parallel_context_command.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/transfer/upload_snapshot.h"
#include "storagetool/transfer/copies.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::command {

// How a per-object transfer reports: 0 console line only, 1 console line
// and report record (-fr), 2 report record and cost statistics only (a
// member of a batch).
enum BatchFlag { kConsoleOnly = 0, kConsoleAndRecord = 1, kRecordOnly = 2 };

class TransferCommand : public ParallelContextCommand {
 public:
  using ParallelContextCommand::ParallelContextCommand;


  // The engine settings of the resolved options.
  transfer::TransferSettings engineSettings() const;
  // An engine on the main client whose warnings go to the warning report.
  transfer::Engine makeEngine();

  // Start the task clock and write the three report headers of an upload
  // ("file size" first) or a copy ("object size" first).
  std::chrono::system_clock::time_point recordStartFuncForUpload() { return recordStartWithTitles("file size"); }
  std::chrono::system_clock::time_point recordStartFuncForCopy() { return recordStartWithTitles("object size"); }

  // Tests every bucket (printed, CheckBucketStatusError), then runs
  // `action` with the reports open. With -crr and two buckets the first,
  // the source, is tested through the cross-region client.
  common::Result<> ensureBucketsAndStartAction(const std::vector<std::string>& buckets,
                                               const std::function<common::Result<>()>& action, bool recordEndLine);

  // Result: 1 transferred (a dry run too), 2 skipped as unchanged (-u), 0
  // failed (also when -u could not find the target's status). A non-empty
  // `archivePath` takes the file there after its upload (-arcDir).
  // A non-null `bar` is told the bytes moved (the engine's own bar
  // otherwise); a non-null `limiter` holds the upload (the command's
  // otherwise).
  int uploadFile(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                 const transfer::LocalFile& file, const transfer::ObjectAttributes& attributes, int batchFlag,
                 const std::string& archivePath = "", progress::SingleBarChan* bar = nullptr,
                 const std::shared_ptr<ratelimit::RateLimiter>& limiter = nullptr);
  // The folder object of the local folder `path` (`key`, "/" appended when
  // missing), with the results of uploadFile: unchanged under -snapshot, or
  // under -u when the object exists (its status not found: 0); a dry run
  // puts nothing; `archivePath` gets its folder once the object is put.
  int uploadFolder(const transfer::Engine& engine, const std::string& bucket, std::string key,
                   const std::string& path, const transfer::ObjectAttributes& attributes, int batchFlag,
                   const std::string& archivePath = "", progress::SingleBarChan* bar = nullptr);
  int downloadFile(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                   const std::string& versionId, const std::string& target, int batchFlag);
  int copyObject(const transfer::Engine& engine, const std::string& sourceBucket, const std::string& sourceKey,
                 const std::string& versionId, const std::string& bucket, const std::string& key,
                 const transfer::ObjectAttributes& attributes, int batchFlag);
  // The same with the object's metadata read already (`meta`, or why it
  // could not be read, which fails the task). A key ending in "/" is a local
  // folder. A download and a cross-region copy are held to `limiter` (none:
  // the command's). A multipart copy on one endpoint steps `bar` by its
  // bytes, or by one a part with `barCountsParts`.
  int downloadFileWithMetaContext(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                                  const std::string& versionId, const std::string& target,
                                  const transfer::Result<MetaContext>& meta, int batchFlag,
                                  progress::SingleBarChan* bar,
                                  const std::shared_ptr<ratelimit::RateLimiter>& limiter = nullptr);
  int copyObjectWithMetaContext(const transfer::Engine& engine, const std::string& sourceBucket,
                                const std::string& sourceKey, const std::string& versionId,
                                const transfer::Result<MetaContext>& meta, const std::string& bucket,
                                const std::string& key, const transfer::ObjectAttributes& attributes, int batchFlag,
                                progress::SingleBarChan* bar,
                                const std::shared_ptr<ratelimit::RateLimiter>& limiter = nullptr,
                                bool barCountsParts = false);
  // The metadata of a copy's source, through the cross-region client when
  // the engine has one.
  static transfer::Result<MetaContext> copySourceMeta(const transfer::Engine& engine, const std::string& bucket,
                                                      const std::string& key, const std::string& versionId);


  // -u of an upload: whether `file` differs from the object `key`; the
  // error when the object's status cannot be found.
  transfer::Result<bool> ensureKeyForFile(const transfer::Engine& engine, const std::string& bucket,
                                          const std::string& key, const transfer::LocalFile& file) const;

  // After an upload verified by MD5: stores it as "md5chksum" when the
  // bucket's version is 3.0 or later; every refusal is only a warning.
  void checkMd5AfterUploadFile(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                               const std::string& path, const std::string& md5,
                               const std::map<std::string, std::string>& metadata);
  // The same after a cross-region copy of sourceKey in sourceBucket.
  void checkMD5Crr(const transfer::Engine& engine, const std::string& sourceBucket, const std::string& sourceKey,
                   const std::string& bucket, const std::string& key, const std::string& md5,
                   const std::map<std::string, std::string>& metadata);
  // Both: a failure to store is the warning `failed` followed by its status.
  void setObjectMd5(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                    const std::string& md5, const std::map<std::string, std::string>& metadata,
                    const std::string& failed);

  // Puts the folder objects of every parent of `key` (not with
  // -disableDirObject, not in a dry run); failures are only logged.
  void ensureParentFolder(const std::string& bucket, const std::string& key, const std::string& acl);

  std::string acl, sc, metadata, snapshot;
  // The bandwidth limit of the per-object transfers; none unless a run sets it.
  std::shared_ptr<ratelimit::RateLimiter> taskLimiter;
  // Loaded by a folder upload with -snapshot; null otherwise.
  std::unique_ptr<transfer::UploadSnapshot> snapshotMap;
  bool link = false, crr = false, strictUrl = false, flat = false, lastModifyOnly = false, copyMetadata = false;

 protected:
  // A member of a batch (kRecordOnly) not started because the batch was
  // aborted: its AbortError record is written and true returned.
  bool recordIfAborted(int batchFlag, const std::string& size, const std::string& route);

 private:
  // The succeed record of a finished transfer ("<recordTail>, success
  // message [<message>], request id [...]"), and in a batch its cost (unless
  // it moved nothing, `countsCost` false), else its console and log lines; 1.
  int reportSuccess(int batchFlag, const std::string& message, const std::string& recordTail, const std::string& line,
                    const std::string& debugLine, const std::string& requestId, int64_t cost, bool countsCost = true);
  void reportFailure(int batchFlag, const std::string& line, const std::string& head, const transfer::TransferError& e,
                     int64_t cost, const std::vector<int>& abortStatuses);
};

// Whether a file with (size, modified second) differs from an object with
// (size, last-modified second): a different size unless only times count,
// else a newer file.
bool isChangedWithMeta(int64_t fileSize, int64_t fileSecond, int64_t objectSize, int64_t objectSecond,
                       bool lastModifyOnly);

// A status that means the object is not there for the -u test: 300 to 499
// but 408.
bool meansMissing(int status);

}  // namespace orvex::storagetool::command
