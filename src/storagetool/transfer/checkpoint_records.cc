#include "storagetool/transfer/checkpoint_records.h"

#include <sys/stat.h>

namespace orvex::storagetool::transfer {

namespace {

bool sameObject(const ObjectInfo& recorded, const ObjectInfo& current) {
  return recorded.Size == current.Size && recorded.ETag == current.ETag &&
         recorded.LastModified == current.LastModified;
}

}  // namespace

bool UploadFileCheckpoint::isValid(const std::string& bucket, const std::string& key, const std::string& fileUrl,
                                   const transfer::FileInfo& current) const {
  return Bucket == bucket && Key == key && FileUrl == fileUrl && FileInfo.Size == current.Size &&
         FileInfo.LastModified == current.LastModified && !UploadId.empty();
}

bool DownloadFileCheckpoint::isValid(const std::string& bucket, const std::string& key, const std::string& versionId,
                                     const std::string& fileUrl, const transfer::ObjectInfo& current) const {
  if (Bucket != bucket || Key != key || VersionId != versionId || FileUrl != fileUrl) return false;
  if (!sameObject(ObjectInfo, current) || ObjectInfo.Size != TempFileInfo.Size) return false;
  struct stat st{};
  return !TempFileInfo.TempFileUrl.empty() && ::stat(TempFileInfo.TempFileUrl.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && st.st_size == ObjectInfo.Size;
}

bool CopyObjectCheckpoint::isValid(const std::string& sourceBucket, const std::string& sourceKey,
                                   const std::string& sourceVersionId, const std::string& destinationBucket,
                                   const std::string& destinationKey, const transfer::ObjectInfo& current) const {
  return SourceBucket == sourceBucket && SourceKey == sourceKey && SourceVersionId == sourceVersionId &&
         DestinationBucket == destinationBucket && DestinationKey == destinationKey &&
         sameObject(ObjectInfo, current) && !UploadId.empty();
}

}  // namespace orvex::storagetool::transfer
