#include "storagetool/transfer/checkpoint_records.h"

#include <sys/stat.h>

#include <cstdint>
#include <utility>

#include "storagetool/assist/etags.h"

namespace orvex::storagetool::transfer {

namespace {

bool sameObject(const ObjectInfo& recorded, const ObjectInfo& current) {
  return recorded.Size == current.Size && assist::SameETag(recorded.ETag, current.ETag) &&
         recorded.LastModified == current.LastModified;
}

// Whether the parts are the plan of `size` bytes: the i-th numbered i,
// each starting where the one before ended, none empty, the last ending at
// the last byte; a finished upload or copy part has its entity tag. A hand
// edited list fails here, before a part number is used as an index.
template <class Part, class Range>
bool partsCover(const std::vector<Part>& parts, int64_t size, Range&& range) {
  if (size <= 0 || parts.empty()) return false;
  int64_t next = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto [first, length] = range(parts[i]);
    if (parts[i].PartNumber != int64_t(i) + 1 || first != next || length <= 0 || length > size - next) return false;
    next += length;
  }
  return next == size;
}

// A range [start, end] as first byte and length; a reversed or overflowing
// one has no length.
std::pair<int64_t, int64_t> inclusiveRange(int64_t start, int64_t end) {
  if (start < 0 || end < start || end == INT64_MAX) return {start, 0};
  return {start, end - start + 1};
}

template <class Part>
bool finishedPartsHaveTags(const std::vector<Part>& parts) {
  for (const Part& p : parts)
    if (p.IsCompleted && p.ETag.empty()) return false;
  return true;
}

}  // namespace

bool UploadFileCheckpoint::isValid(const std::string& bucket, const std::string& key, const std::string& fileUrl,
                                   const transfer::FileInfo& current) const {
  return Bucket == bucket && Key == key && FileUrl == fileUrl && FileInfo.Size == current.Size &&
         FileInfo.LastModified == current.LastModified && !UploadId.empty() &&
         partsCover(UploadParts, FileInfo.Size, [](const UploadPart& p) { return std::pair{p.Offset, p.PartSize}; }) &&
         finishedPartsHaveTags(UploadParts);
}

bool DownloadFileCheckpoint::isValid(const std::string& bucket, const std::string& key, const std::string& versionId,
                                     const std::string& fileUrl, const transfer::ObjectInfo& current) const {
  if (Bucket != bucket || Key != key || VersionId != versionId || FileUrl != fileUrl) return false;
  if (!sameObject(ObjectInfo, current) || ObjectInfo.Size != TempFileInfo.Size) return false;
  if (!partsCover(DownloadParts, ObjectInfo.Size,
                  [](const DownloadPart& p) { return inclusiveRange(p.RangeStart, p.RangeEnd); }))
    return false;
  // A link is never followed: the ranges go into the file the plan made.
  struct stat st{};
  return !TempFileInfo.TempFileUrl.empty() && ::lstat(TempFileInfo.TempFileUrl.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && st.st_size == ObjectInfo.Size;
}

bool CopyObjectCheckpoint::isValid(const std::string& sourceBucket, const std::string& sourceKey,
                                   const std::string& sourceVersionId, const std::string& destinationBucket,
                                   const std::string& destinationKey, const transfer::ObjectInfo& current) const {
  return SourceBucket == sourceBucket && SourceKey == sourceKey && SourceVersionId == sourceVersionId &&
         DestinationBucket == destinationBucket && DestinationKey == destinationKey &&
         sameObject(ObjectInfo, current) && !UploadId.empty() &&
         partsCover(CopyParts, ObjectInfo.Size,
                    [](const CopyPart& p) { return inclusiveRange(p.RangeStart, p.RangeEnd); }) &&
         finishedPartsHaveTags(CopyParts);
}

}  // namespace orvex::storagetool::transfer
