// Input records of the multipart operations and their translation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vltclient/object_inputs.h"

namespace orvex::vltclient {

struct ListMultipartUploadsInput : ISerializable {
  std::string Bucket;
  std::string Prefix;
  int MaxUploads = 0;  // absent unless above 0
  std::string Delimiter;
  std::string KeyMarker;
  std::string UploadIdMarker;
  std::string EncodingType;
  TransResult trans(bool isVlt) const override;
};

struct InitiateMultipartUploadInput : ISerializable, ObjectOperationInput, HttpHeader {
  std::string EncodingType;
  TransResult trans(bool isVlt) const override;
};

struct UploadPartInput : ISerializable {
  std::string Bucket;
  std::string Key;
  int PartNumber = 0;
  std::string UploadId;
  std::string ContentMD5;
  std::string ContentSHA256;
  vltclient::SseHeader SseHeader;
  std::shared_ptr<BodyReader> Body;
  std::string SourceFile;
  int64_t Offset = 0;
  int64_t PartSize = 0;
  TransResult trans(bool isVlt) const override;
};

struct CopyPartInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string UploadId;
  int PartNumber = 0;
  std::string CopySourceBucket;
  std::string CopySourceKey;
  std::string CopySourceVersionId;
  int64_t CopySourceRangeStart = 0;
  int64_t CopySourceRangeEnd = 0;
  std::string CopySourceRange;
  vltclient::SseHeader SseHeader;
  vltclient::SseHeader SourceSseHeader;
  TransResult trans(bool isVlt) const override;
};

struct CompleteMultipartUploadInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string UploadId;
  std::vector<Part> Parts;
  std::string EncodingType;
  TransResult trans(bool isVlt) const override;
};

struct AbortMultipartUploadInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string UploadId;
  TransResult trans(bool isVlt) const override;
};

}  // namespace orvex::vltclient
