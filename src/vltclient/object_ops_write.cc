// Object writes: upload, folder marker, copy, metadata change and rename.
#include "common/text.h"
#include "vltclient/client.h"
#include "vltclient/reply_headers.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

namespace {

void fillContentType(const std::string& key, std::string& contentType) {
  if (!contentType.empty() || key.empty()) return;
  if (auto type = GetContentType(key)) contentType = *type;
}

// Whether the caller's body can be sent again from its first byte on a
// retry: a text, a file region (reopened at its mark), or a reader that
// rewinds itself. A bounded reader of anything else would only be sought to
// the wrapped stream's position 0, which need not be where its data began.
bool resendable(BodyReader& body) {
  if (dynamic_cast<StringReader*>(&body) || dynamic_cast<FileReaderWrapper*>(&body)) return true;
  return body.Rewindable() && !dynamic_cast<ReaderWrapper*>(&body);
}

void ensureFolder(std::string& key) {
  if (!key.ends_with("/")) key += "/";
}

}  // namespace

Result<PutObjectOutput> VltClient::PutObject(PutObjectInput* input, const Options& options) {
  if (input == nullptr) return FailClient("PutObjectInput is nil");
  fillContentType(input->Key, input->ContentType);
  // No body (an empty file, a folder object): nothing to rewind.
  bool repeatable = true;
  if (input->Body) {
    repeatable = resendable(*input->Body);
    if (input->ContentLength > 0) input->Body = std::make_shared<ReaderWrapper>(input->Body, input->ContentLength);
  }
  auto listener = progressListenerOf(options);
  PutObjectOutput out;
  auto ok = repeatable ? doActionWithBucketAndKeyWithProgress("PutObject", "PUT", input->Bucket, input->Key, *input,
                                                              out, options, listener.get())
                       : doActionWithBucketAndKeyUnRepeatableWithProgress("PutObject", "PUT", input->Bucket,
                                                                          input->Key, *input, out, options,
                                                                          listener.get());
  if (!ok) return Fail(ok.error());
  ParsePutObjectOutput(out);
  out.ObjectUrl = conf_.endpoint + "/" + input->Bucket + "/" + input->Key;
  return out;
}

Result<NewFolderOutput> VltClient::NewFolder(NewFolderInput* input, const Options& options) {
  if (input == nullptr) return FailClient("NewFolderInput is nil");
  ensureFolder(input->Key);
  NewFolderOutput out;
  auto ok = doActionWithBucketAndKey("NewFolder", "PUT", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseNewFolderOutput(out);
  out.ObjectUrl = conf_.endpoint + "/" + input->Bucket + "/" + input->Key;
  return out;
}

Result<CopyObjectOutput> VltClient::CopyObject(const CopyObjectInput* input, const Options& options) {
  if (input == nullptr) return FailClient("CopyObjectInput is nil");
  if (common::TrimSpace(input->CopySourceBucket).empty()) return FailClient("Source bucket is empty");
  if (common::TrimSpace(input->CopySourceKey).empty()) return FailClient("Source key is empty");
  CopyObjectOutput out;
  auto ok = doActionWithBucketAndKey("CopyObject", "PUT", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseCopyObjectOutput(out);
  return out;
}

Result<SetObjectMetadataOutput> VltClient::SetObjectMetadata(const SetObjectMetadataInput* input,
                                                             const Options& options) {
  if (input == nullptr) return FailClient("SetObjectMetadataInput is nil");
  SetObjectMetadataOutput out;
  auto ok = doActionWithBucketAndKey("SetObjectMetadata", "PUT", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  ParseSetObjectMetadataOutput(out);
  return out;
}

Result<BaseModel> VltClient::RenameFile(const RenameFileInput* input, const Options& options) {
  if (input == nullptr) return FailClient("RenameFileInput is nil");
  BaseModel out;
  auto ok = doActionWithBucketAndKey("RenameFile", "POST", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  return out;
}

Result<BaseModel> VltClient::RenameFolder(RenameFolderInput* input, const Options& options) {
  if (input == nullptr) return FailClient("RenameFolderInput is nil");
  ensureFolder(input->Key);
  ensureFolder(input->NewObjectKey);
  BaseModel out;
  auto ok = doActionWithBucketAndKey("RenameFolder", "POST", input->Bucket, input->Key, *input, out, options);
  if (!ok) return Fail(ok.error());
  return out;
}

}  // namespace orvex::vltclient
