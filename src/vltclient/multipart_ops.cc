// Multipart uploads: initiate, parts from streams, files or copies,
// complete and abort. Listing the open uploads is with the listings.
#include <algorithm>

#include "common/text.h"
#include "vltclient/client.h"
#include "vltclient/log.h"
#include "vltclient/reply_headers.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

namespace {

Result<void> decodeKey(std::string& key, const std::string& encodingType, const char* record) {
  if (encodingType != "url") return {};
  auto decoded = UrlDecode(key);
  if (!decoded) {
    doLog(LEVEL_ERROR, "Failed to get %s with error: %v.", record, decoded.error());
    return Fail(decoded.error());
  }
  key = *decoded;
  return {};
}

// The part region [offset, offset + size) of `path`, clamped to the file.
Result<std::shared_ptr<BodyReader>> openPart(const std::string& path, int64_t offset, int64_t size) {
  auto file = FileReader::Open(path);
  if (!file) return Fail(file.error());
  auto total = (*file)->Length();
  if (!total) return Fail(total.error());
  if (offset < 0 || offset > *total) offset = 0;
  if (size < 1 || size > *total - offset) size = *total - offset;
  if (auto at = (*file)->Seek(offset, SeekFrom::Start); !at) return Fail(at.error());
  return std::shared_ptr<BodyReader>(
      std::make_shared<FileReaderWrapper>(std::shared_ptr<BodyReader>(std::move(*file)), path, offset, size));
}

}  // namespace

Result<InitiateMultipartUploadOutput> VltClient::InitiateMultipartUpload(InitiateMultipartUploadInput* input,
                                                                         const Options& options) {
  if (input == nullptr) return FailClient("InitiateMultipartUploadInput is nil");
  if (input->ContentType.empty() && !input->Key.empty()) {
    if (auto type = GetContentType(input->Key)) input->ContentType = *type;
  }
  InitiateMultipartUploadOutput out;
  auto ok =
      doActionWithBucketAndKey("InitiateMultipartUpload", "POST", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseInitiateMultipartUploadOutput(out);
  if (auto d = decodeKey(out.Key, out.EncodingType, "InitiateMultipartUploadOutput"); !d) return Fail(d.error());
  return out;
}

Result<UploadPartOutput> VltClient::UploadPart(const UploadPartInput* input, const Options& options) {
  if (input == nullptr) return FailClient("UploadPartInput is nil");
  if (input->UploadId.empty()) return FailClient("UploadId is empty");
  UploadPartInput part = *input;
  bool repeatable = false;
  std::shared_ptr<BodyReader> opened;
  if (part.Body) {
    repeatable = dynamic_cast<StringReader*>(part.Body.get()) != nullptr;
    if (part.PartSize > 0 && dynamic_cast<ReaderWrapper*>(part.Body.get()) == nullptr) {
      part.Body = std::make_shared<ReaderWrapper>(part.Body, part.PartSize);
    }
  } else if (std::string path(common::TrimSpace(part.SourceFile)); !path.empty()) {
    auto body = openPart(path, part.Offset, part.PartSize);
    if (!body) return Fail(body.error());
    part.Body = opened = *body;
    repeatable = true;
  }
  UploadPartOutput out;
  auto ok = repeatable
                ? doActionWithBucketAndKey("UploadPart", "PUT", part.Bucket, part.Key, part, out, options)
                : doActionWithBucketAndKeyUnRepeatable("UploadPart", "PUT", part.Bucket, part.Key, part, out, options);
  if (opened) opened->Close();
  if (!ok) return Fail(ok.error());
  ParseUploadPartOutput(out);
  out.PartNumber = part.PartNumber;
  return out;
}

Result<CopyPartOutput> VltClient::CopyPart(const CopyPartInput* input, const Options& options) {
  if (input == nullptr) return FailClient("CopyPartInput is nil");
  if (input->UploadId.empty()) return FailClient("UploadId is empty");
  if (common::TrimSpace(input->CopySourceBucket).empty()) return FailClient("Source bucket is empty");
  if (common::TrimSpace(input->CopySourceKey).empty()) return FailClient("Source key is empty");
  if (!input->CopySourceRange.empty() && !input->CopySourceRange.starts_with("bytes=")) {
    return FailClient("Source Range should start with [bytes=]");
  }
  CopyPartOutput out;
  auto ok = doActionWithBucketAndKey("CopyPart", "PUT", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseCopyPartOutput(out);
  out.PartNumber = input->PartNumber;
  return out;
}

Result<CompleteMultipartUploadOutput> VltClient::CompleteMultipartUpload(CompleteMultipartUploadInput* input,
                                                                         const Options& options) {
  if (input == nullptr) return FailClient("CompleteMultipartUploadInput is nil");
  if (input->UploadId.empty()) return FailClient("UploadId is empty");
  std::sort(input->Parts.begin(), input->Parts.end(),
            [](const Part& a, const Part& b) { return a.PartNumber < b.PartNumber; });
  CompleteMultipartUploadOutput out;
  auto ok =
      doActionWithBucketAndKey("CompleteMultipartUpload", "POST", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseCompleteMultipartUploadOutput(out);
  if (auto d = decodeKey(out.Key, out.EncodingType, "CompleteMultipartUploadOutput"); !d) return Fail(d.error());
  return out;
}

Result<BaseModel> VltClient::AbortMultipartUpload(const AbortMultipartUploadInput* input, const Options& options) {
  if (input == nullptr) return FailClient("AbortMultipartUploadInput is nil");
  if (input->UploadId.empty()) return FailClient("UploadId is empty");
  BaseModel out;
  auto ok = doActionWithBucketAndKey("AbortMultipartUpload", "DELETE", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  return out;
}

}  // namespace orvex::vltclient
