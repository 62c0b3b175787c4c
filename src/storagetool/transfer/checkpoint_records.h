// The records of resumable transfers, one per kind: a local file going up
// in parts, an object coming down in ranges, an object copied in parts.
// Each remembers which parts are done, so a rerun sends only the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvex::storagetool::transfer {

// A finished upload or copy part: its number and the entity tag the
// service returned, double quotes included.
struct PartEtag {
  int PartNumber = 0;
  std::string ETag;
};

// What the source file was when the checkpoint was made.
struct FileInfo {
  int64_t LastModified = 0;  // whole Unix seconds
  int64_t Size = 0;
};

// What the source object was when the checkpoint was made.
struct ObjectInfo {
  int64_t LastModified = 0;  // whole Unix seconds
  int64_t Size = 0;
  std::string ETag;
};

struct UploadPart : PartEtag {
  int64_t Offset = 0;
  int64_t PartSize = 0;
  bool IsCompleted = false;
};

struct UploadFileCheckpoint {
  std::string Bucket, Key, FileUrl, UploadId;
  transfer::FileInfo FileInfo;
  std::vector<UploadPart> UploadParts;

  // The same destination and file path, the file unchanged (size and
  // modification second), an open multipart upload, and parts that are the
  // plan of the file (numbered 1..n in order, covering it exactly, each
  // finished one with its entity tag).
  bool isValid(const std::string& bucket, const std::string& key, const std::string& fileUrl,
               const transfer::FileInfo& current) const;
};

struct DownloadPart {
  int PartNumber = 0;
  int64_t RangeStart = 0;
  int64_t RangeEnd = 0;  // inclusive
  bool IsCompleted = false;
};

struct TempFileInfo {
  std::string TempFileUrl;
  int64_t Size = 0;
};

struct DownloadFileCheckpoint {
  std::string Bucket, Key, VersionId, FileUrl;
  transfer::ObjectInfo ObjectInfo;
  transfer::TempFileInfo TempFileInfo;
  std::vector<DownloadPart> DownloadParts;

  // The same object and target, the object unchanged (size, entity tag,
  // last-modified second), ranges that are the plan of the object
  // (numbered 1..n in order, covering it exactly), and the temporary file
  // still there at full size, a regular file and no link. Whether the
  // temporary file is one the tool names for the target is the caller's
  // check (isTemporaryPathFor).
  bool isValid(const std::string& bucket, const std::string& key, const std::string& versionId,
               const std::string& fileUrl, const transfer::ObjectInfo& current) const;
};

struct CopyPart : PartEtag {
  int64_t RangeStart = 0;
  int64_t RangeEnd = 0;  // inclusive
  bool IsCompleted = false;
};

struct CopyObjectCheckpoint {
  std::string SourceBucket, SourceKey, SourceVersionId, DestinationBucket, DestinationKey, UploadId;
  transfer::ObjectInfo ObjectInfo;
  std::vector<CopyPart> CopyParts;

  // The same source and destination, the source unchanged, an open
  // multipart upload, and ranges that are the plan of the source (numbered
  // 1..n in order, covering it exactly, each finished one with its entity
  // tag).
  bool isValid(const std::string& sourceBucket, const std::string& sourceKey, const std::string& sourceVersionId,
               const std::string& destinationBucket, const std::string& destinationKey,
               const transfer::ObjectInfo& current) const;
};

}  // namespace orvex::storagetool::transfer
