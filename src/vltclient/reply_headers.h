// Output fields carried by reply headers. Every parser reads the record's
// cleaned `ResponseHeaders` (first value of each name) and never fails: a
// value that does not convert leaves its field at the default.
#pragma once

#include <string>

#include "vltclient/model_bucket.h"
#include "vltclient/model_object.h"
#include "vltclient/sse_header.h"

namespace orvex::vltclient {

// "STANDARD", "WARM"/"STANDARD_IA", "COLD"/"GLACIER", "DEEP_ARCHIVE",
// "INTELLIGENT_TIERING" to the native name; anything else to "".
StorageClassType ParseStringToStorageClassType(const std::string& value);
// A customer-key setting, else a key-management one, else none.
SseHeader parseSseHeader(const HeaderMap& headers);

void ParseGetObjectMetadataOutput(GetObjectMetadataOutput& out);
void ParseGetObjectOutput(GetObjectOutput& out);
void ParseGetAttributeOutput(GetAttributeOutput& out);
void ParseSetObjectMetadataOutput(SetObjectMetadataOutput& out);
void ParseGetBucketMetadataOutput(GetBucketMetadataOutput& out);
void ParsePutObjectOutput(PutObjectOutput& out);
void ParseNewFolderOutput(NewFolderOutput& out);
void ParseCopyObjectOutput(CopyObjectOutput& out);
void ParseUploadPartOutput(UploadPartOutput& out);
void ParseCompleteMultipartUploadOutput(CompleteMultipartUploadOutput& out);
void ParseInitiateMultipartUploadOutput(InitiateMultipartUploadOutput& out);
void ParseCopyPartOutput(CopyPartOutput& out);
void ParseDeleteObjectOutput(DeleteObjectOutput& out);
void ParseCreateBucketOutput(CreateBucketOutput& out);

}  // namespace orvex::vltclient
