// Object deletion, access control, restore and tags.
#include "vltclient/client.h"
#include "vltclient/reply_headers.h"

namespace orvex::vltclient {

namespace {

void setVersionId(const HeaderMap& headers, std::string& versionId) {
  if (hasHeader(headers, "version-id")) versionId = firstHeader(headers, "version-id");
}

}  // namespace

Result<DeleteObjectOutput> VltClient::DeleteObject(const DeleteObjectInput* input, const Options& options) {
  if (input == nullptr) return FailClient("DeleteObjectInput is nil");
  DeleteObjectOutput out;
  auto ok = doActionWithBucketAndKey("DeleteObject", "DELETE", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseDeleteObjectOutput(out);
  return out;
}

Result<BaseModel> VltClient::SetObjectAcl(const SetObjectAclInput* input, const Options& options) {
  if (input == nullptr) return FailClient("SetObjectAclInput is nil");
  BaseModel out;
  auto ok = doActionWithBucketAndKey("SetObjectAcl", "PUT", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  return out;
}

Result<GetObjectAclOutput> VltClient::GetObjectAcl(const GetObjectAclInput* input, const Options& options) {
  if (input == nullptr) return FailClient("GetObjectAclInput is nil");
  GetObjectAclOutput out;
  auto ok = doActionWithBucketAndKey("GetObjectAcl", "GET", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  setVersionId(out.ResponseHeaders, out.VersionId);
  return out;
}

Result<BaseModel> VltClient::RestoreObject(const RestoreObjectInput* input, const Options& options) {
  if (input == nullptr) return FailClient("RestoreObjectInput is nil");
  BaseModel out;
  auto ok = doActionWithBucketAndKey("RestoreObject", "POST", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  return out;
}

Result<GetObjectTaggingOutput> VltClient::GetObjectTagging(const GetObjectTaggingInput* input,
                                                           const Options& options) {
  if (input == nullptr) return FailClient("GetObjectTaggingInput is nil");
  GetObjectTaggingOutput out;
  auto ok = doActionWithBucketAndKey("GetObjectTagging", "GET", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  setVersionId(out.ResponseHeaders, out.VersionId);
  return out;
}

Result<SetObjectTaggingOutput> VltClient::SetObjectTagging(const SetObjectTaggingInput* input,
                                                           const Options& options) {
  if (input == nullptr) return FailClient("SetObjectTaggingInput is nil");
  SetObjectTaggingOutput out;
  auto ok = doActionWithBucketAndKey("SetObjectTagging", "PUT", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  setVersionId(out.ResponseHeaders, out.VersionId);
  return out;
}

Result<DeleteObjectTaggingOutput> VltClient::DeleteObjectTagging(const DeleteObjectTaggingInput* input,
                                                                 const Options& options) {
  if (input == nullptr) return FailClient("DeleteObjectTaggingInput is nil");
  DeleteObjectTaggingOutput out;
  auto ok =
      doActionWithBucketAndKey("DeleteObjectTagging", "DELETE", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  setVersionId(out.ResponseHeaders, out.VersionId);
  return out;
}

}  // namespace orvex::vltclient
