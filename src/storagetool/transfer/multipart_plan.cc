#include "storagetool/transfer/multipart_plan.h"

#include <sys/stat.h>

namespace orvex::storagetool::transfer {

Result<bool> checkpointPresent(const std::string& path, const std::string& folderError) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return Fail(TransferError::Plain(folderError));
  return true;
}

Result<> dropStalePlan(const Engine& engine, const std::string& path, const std::optional<MultipartTarget>& stale) {
  if (stale && !stale->bucket.empty() && !stale->key.empty() && !stale->uploadId.empty())
    return abortMultipartAndCheckpoint(engine, stale->bucket, stale->key, stale->uploadId, path);
  if (auto gone = removeCheckpointFile(path); !gone) return Fail(TransferError::Of(gone.error()));
  return {};
}

TransferError abandonUnwrittenPlan(const Engine& engine, const MultipartTarget& target,
                                   const common::CliErrorType& writeError) {
  if (auto aborted = abortMultipartUpload(engine, target.bucket, target.key, target.uploadId); !aborted)
    return aborted.error();
  return TransferError::Of(writeError);
}

}  // namespace orvex::storagetool::transfer
