#include "storagetool/command/transfer_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/engine_inputs.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::command {

bool isChangedWithMeta(int64_t fileSize, int64_t fileSecond, int64_t objectSize, int64_t objectSecond,
                       bool lastModifyOnly) {
  if (fileSize != objectSize && !lastModifyOnly) return true;
  return fileSecond > objectSecond;
}

bool meansMissing(int status) { return status >= 300 && status <= 499 && status != 408; }

transfer::TransferSettings TransferCommand::engineSettings() const {
  transfer::TransferSettings s = transferSettings();
  s.payer = payer;
  s.encodingType = encodingType;
  s.copyMetadata = copyMetadata;
  return s;
}

transfer::Engine TransferCommand::makeEngine() {
  transfer::Engine engine(*vltClient(), runCounters, engineSettings(), ToolSink());
  if (crr) engine.crrClient = vltClientCrr().get();
  engine.setWarningSink(
      [this](const std::string& warning, const std::string& record) { recordWarnMessage(warning, record); });
  return engine;
}

common::Result<> TransferCommand::ensureBucketsAndStartAction(const std::vector<std::string>& buckets,
                                                              const std::function<common::Result<>()>& action,
                                                              bool recordEndLine) {
  for (size_t i = 0; i < buckets.size(); ++i) {
    const bool bySource = crr && buckets.size() == 2 && i == 0 && vltClientCrr();
    if (auto r = bySource ? ensureBucketByClient(buckets[i], *vltClientCrr()) : ensureBucket(buckets[i]); !r) {
      printError(r.error());
      doLog(Level::ERROR, r.error().errMessage);
      return assist::FailNamed(common::ErrKind::CheckBucketStatus);
    }
  }
  return ensureOutputAndStartLogger(action, recordEndLine);
}

void TransferCommand::ensureParentFolder(const std::string& bucket, const std::string& key, const std::string& aclValue) {
  // A dry run writes nothing, folder objects included.
  if (disableDirObject || dryRun) return;
  std::string rest = key;
  const bool endsWithSlash = rest.ends_with("/");
  if (endsWithSlash) rest.pop_back();
  transfer::Engine engine(*vltClient(), runCounters, engineSettings(), ToolSink());
  transfer::ObjectAttributes attributes;
  attributes.acl = aclValue;
  size_t from = 0;
  while (true) {
    const size_t slash = rest.find('/', from);
    if (slash == std::string::npos && !endsWithSlash) break;
    const std::string folder = (slash == std::string::npos ? rest : rest.substr(0, slash)) + "/";
    if (folder != "/") {
      if (auto r = transfer::uploadFolder(engine, bucket, folder, attributes); !r) {
        doLog(Level::WARN, "Cannot create folder " + folder + ", " + r.error().message);
      }
    }
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
}

transfer::Result<bool> TransferCommand::ensureKeyForFile(const transfer::Engine& engine, const std::string& bucket,
                                                         const std::string& key, const transfer::LocalFile& file) const {
  auto meta = transfer::statObject(engine, bucket, key, "");
  if (!meta) {
    if (meansMissing(transfer::serviceStatus(meta.error()))) return true;
    return transfer::Fail(meta.error());
  }
  const int64_t objectSecond = vltclient::UnixSeconds(meta->LastModified);
  return isChangedWithMeta(file.size, file.modifiedSecond, meta->Size, objectSecond, lastModifyOnly);
}

void TransferCommand::checkMd5AfterUploadFile(const transfer::Engine& engine, const std::string& bucket,
                                              const std::string& key, const std::string& path, const std::string& md5,
                                              const std::map<std::string, std::string>& meta) {
  setObjectMd5(engine, bucket, key, md5, meta,
               fmt::format("Upload file [{}] as key [{}] in the bucket [{}] successfully - but set object md5 failed -",
                           path, key, bucket));
}

void TransferCommand::checkMD5Crr(const transfer::Engine& engine, const std::string& sourceBucket,
                                  const std::string& sourceKey, const std::string& bucket, const std::string& key,
                                  const std::string& md5, const std::map<std::string, std::string>& meta) {
  setObjectMd5(engine, bucket, key, md5, meta,
               fmt::format("Copy key [{}] in the bucket [{}] as key [{}] in the bucket [{}] successfully - but set "
                           "object md5 failed",
                           sourceKey, sourceBucket, key, bucket));
}

void TransferCommand::setObjectMd5(const transfer::Engine& engine, const std::string& bucket, const std::string& key,
                                   const std::string& md5, const std::map<std::string, std::string>& meta,
                                   const std::string& failed) {
  const std::string version = checkBucketVersion(bucket);
  if (version == "unknown") {
    engine.warn(fmt::format("Bucket [{}] cannot support setObjectMetadata interface, because of vlt version check "
                            "failed - so skip set object md5",
                            bucket));
    return;
  }
  if (version.empty() || version < "3.0") {
    engine.warn(fmt::format("Bucket [{}] cannot support setObjectMetadata interface - so skip set object md5", bucket));
    return;
  }
  vltclient::SetObjectMetadataInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.MetadataDirective = "REPLACE_NEW";
  in.Metadata = meta;
  in.Metadata["md5chksum"] = md5;
  if (auto r = engine.client().SetObjectMetadata(&in, engine.requestOptions()); !r) {
    const ErrorInfo info = transfer::InfoOf(transfer::TransferError::Of(r.error()));
    engine.warn(fmt::format("{} status [{}] - error code [{}] - error message [{}] - request id [{}]", failed,
                            info.status, info.code, info.message, info.requestId));
  }
}

bool TransferCommand::recordIfAborted(int batchFlag, const std::string& size, const std::string& route) {
  if (batchFlag != kRecordOnly || !aborted()) return false;
  failedLogger->doRecord(fmt::format("{}, {}, n/a, n/a, error code [AbortError], error message [Task is aborted], n/a",
                                     size, route));
  return true;
}

void TransferCommand::reportFailure(int batchFlag, const std::string& line, const std::string& head,
                                    const transfer::TransferError& e, int64_t cost,
                                    const std::vector<int>& abortStatuses) {
  const ErrorInfo info = transfer::InfoOf(e);
  if (batchFlag > kConsoleOnly) {
    checkAbort(info, abortStatuses);
    failedLogger->doRecord(fmt::format("{}, cost [{}], status [{}], error code [{}], error message [{}], request id [{}]",
                                       line, cost, info.status, info.code, info.message, info.requestId));
  }
  if (batchFlag == kRecordOnly) {
    recordCost(cost);
    return;
  }
  transfer::logError(ToolSink(), e, Level::INFO, head);
}

}  // namespace orvex::storagetool::command
