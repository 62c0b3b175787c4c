// Object reads: metadata, attributes and content.
#include "vltclient/client.h"
#include "vltclient/reply_headers.h"

namespace orvex::vltclient {

Result<GetObjectMetadataOutput> VltClient::GetObjectMetadata(const GetObjectMetadataInput* input,
                                                             const Options& options) {
  if (input == nullptr) return FailClient("GetObjectMetadataInput is nil");
  GetObjectMetadataOutput out;
  auto ok = doActionWithBucketAndKey("GetObjectMetadata", "HEAD", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseGetObjectMetadataOutput(out);
  return out;
}

Result<GetAttributeOutput> VltClient::GetAttribute(const GetAttributeInput* input, const Options& options) {
  if (input == nullptr) return FailClient("GetAttributeInput is nil");
  GetAttributeOutput out;
  auto ok = doActionWithBucketAndKey("GetAttribute", "HEAD", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseGetAttributeOutput(out);
  return out;
}

Result<GetObjectOutput> VltClient::GetObject(const GetObjectInput* input, const Options& options) {
  if (input == nullptr) return FailClient("GetObjectInput is nil");
  if (!input->Range.empty() && !input->Range.starts_with("bytes=")) {
    return FailClient("Range should start with [bytes=]");
  }
  GetObjectOutput out;
  auto ok = doActionWithBucketAndKeyWithProgress("GetObject", "GET", input->Bucket, input->Key, *input, out, options,
                                                 nullptr);
  if (!ok) return Fail(ok.error());
  ParseGetObjectOutput(out);
  if (auto listener = progressListenerOf(options); listener && out.Body) {
    out.Body = std::make_unique<TeeReader>(std::move(out.Body), out.ContentLength, std::move(listener));
  }
  return out;
}

}  // namespace orvex::vltclient
