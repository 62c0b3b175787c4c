// Operations on buckets as a whole.
#include "vltclient/bucket_ops_run.h"
#include "vltclient/client.h"
#include "vltclient/reply_headers.h"
#include "vltclient/xml_reader.h"

namespace orvex::vltclient {

namespace {

// The location reply: native <Location>region</Location>; S3 a bare
// <LocationConstraint> root, or the create-bucket form around it.
struct LocationReply : BaseModel {
  // Has to be set before the request goes out, because decodeXml picks the accepted root by it
  // while the pipeline fills the reply; GetBucketLocation takes it from the client's
  // configuration.
  bool isVlt = false;
  std::string Location;
  Result<void> decodeXml(const XmlNode& root) override {
    if (isVlt) {
      if (auto ok = expectRoot(root, "Location"); !ok) return ok;
      Location = root.text();
    } else if (root.name() == "LocationConstraint") {
      // An empty <LocationConstraint/> is accepted and leaves Location as an empty string, which
      // is a success and not an error.
      Location = root.text();
    } else {
      if (auto ok = expectRoot(root, "CreateBucketConfiguration"); !ok) return ok;
      // Here the region sits one level down:
      // <CreateBucketConfiguration><LocationConstraint>r2</LocationConstraint></CreateBucketConfiguration>
      // gives "r2".
      Location = root.text("LocationConstraint");
    }
    // Reached only with an accepted root; a mismatch has already returned its error above.
    return BaseModel::decodeXml(root);
  }
};

}  // namespace

Result<ListBucketsOutput> VltClient::ListBuckets(const ListBucketsInput* input,
                                                 const std::vector<extensionOptions>& options) {
  // Stands in for a null input, so unlike CreateBucket this call accepts nullptr and sends a
  // request with default fields.
  ListBucketsInput none;
  ListBucketsOutput out;
  auto done = doActionWithoutBucket("ListBuckets", "GET", input ? *input : none, out, options);
  // If the call failed, outputOf drops whatever out holds and hands back the error alone.
  return outputOf(std::move(done), std::move(out));
}

Result<CreateBucketOutput> VltClient::CreateBucket(const CreateBucketInput* input,
                                                   const std::vector<extensionOptions>& options) {
  // Checked first because input->Bucket is dereferenced to make the call.
  if (!input) return FailClient("CreateBucketInput is nil");
  CreateBucketOutput out;
  auto done = doActionWithBucket("CreateBucket", "PUT", input->Bucket, *input, out, options);
  // Some results, such as Location and SseHeader, come from reply headers and not from the body.
  // They are read only after a success, and before out is moved from on the next line.
  if (done) ParseCreateBucketOutput(out);
  return outputOf(std::move(done), std::move(out));
}

// With no input record to serialize, defaultSerializable() fills that place. A blank name such as
// " \t" is refused by the pipeline with "Bucket is empty" before anything is sent.
Result<BaseModel> VltClient::DeleteBucket(const std::string& bucketName, const std::vector<extensionOptions>& options) {
  BaseModel out;
  auto done = doActionWithBucket("DeleteBucket", "DELETE", bucketName, defaultSerializable(), out, options);
  return outputOf(std::move(done), std::move(out));
}

// A bucket that does not exist comes back as a failed Result whose service error has StatusCode
// 404, not as a successful output.
Result<BaseModel> VltClient::HeadBucket(const std::string& bucketName, const std::vector<extensionOptions>& options) {
  BaseModel out;
  auto done = doActionWithBucket("HeadBucket", "HEAD", bucketName, defaultSerializable(), out, options);
  return outputOf(std::move(done), std::move(out));
}

Result<GetBucketMetadataOutput> VltClient::GetBucketMetadata(const GetBucketMetadataInput& input,
                                                             const std::vector<extensionOptions>& options) {
  GetBucketMetadataOutput out;
  auto done = doActionWithBucket("GetBucketMetadata", "HEAD", input.Bucket, input, out, options);
  // A HEAD reply has no body, so the metadata can come only from the headers, and this step is
  // what turns them into fields.
  if (done) ParseGetBucketMetadataOutput(out);
  return outputOf(std::move(done), std::move(out));
}

Result<GetBucketLocationOutput> VltClient::GetBucketLocation(const std::string& bucketName,
                                                             const std::vector<extensionOptions>& options) {
  LocationReply reply;
  reply.isVlt = conf_.Native();
  auto done = doActionWithBucket("GetBucketLocation", "GET", bucketName, subResource("location"), reply, options);
  // outputOf does not fit here, since the decoded type, LocationReply, differs from the type
  // returned. The error is passed on by hand and the fields are carried over one by one.
  if (!done) return Fail(done.error());
  GetBucketLocationOutput out;
  // A BaseModel field reaches the caller only if it is copied here, so one added later needs its
  // own line.
  out.StatusCode = reply.StatusCode;
  out.RequestId = reply.RequestId;
  out.ResponseHeaders = std::move(reply.ResponseHeaders);
  out.Location = std::move(reply.Location);
  return out;
}

Result<GetBucketStorageInfoOutput> VltClient::GetBucketStorageInfo(const std::string& bucketName,
                                                                   const std::vector<extensionOptions>& options) {
  // Catches only the empty string. A name of blanks such as " " passes this test and is refused
  // further on with a different message, "Bucket is empty".
  if (bucketName.empty()) return FailClient("vlt: bucketName is empty");
  GetBucketStorageInfoOutput out;
  auto done = doActionWithBucket("GetBucketStorageInfo", "GET", bucketName, subResource("storageinfo"), out, options);
  return outputOf(std::move(done), std::move(out));
}

Result<GetBucketQuotaOutput> VltClient::GetBucketQuota(const std::string& bucketName,
                                                       const std::vector<extensionOptions>& options) {
  GetBucketQuotaOutput out;
  auto done = doActionWithBucket("GetBucketQuota", "GET", bucketName, subResource("quota"), out, options);
  return outputOf(std::move(done), std::move(out));
}

Result<BaseModel> VltClient::SetBucketStoragePolicy(const SetBucketStoragePolicyInput* input,
                                                    const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketStoragePolicyInput is nil");
  BaseModel out;
  auto done = doActionWithBucket("SetBucketStoragePolicy", "PUT", input->Bucket, *input, out, options);
  return outputOf(std::move(done), std::move(out));
}

// The same call takes a canned ACL name or a full document with Owner and Grants, depending on
// which fields of the input are filled.
Result<BaseModel> VltClient::SetBucketAcl(const SetBucketAclInput* input, const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketAclInput is nil");
  BaseModel out;
  auto done = doActionWithBucket("SetBucketAcl", "PUT", input->Bucket, *input, out, options);
  return outputOf(std::move(done), std::move(out));
}

// For a native client the policy-level Delivered is cleared once decoding has succeeded. The
// Delivered flag on each grant is left alone, so a grant read as true stays true.
Result<GetBucketAclOutput> VltClient::GetBucketAcl(const std::string& bucketName,
                                                   const std::vector<extensionOptions>& options) {
  GetBucketAclOutput out;
  auto done = doActionWithBucket("GetBucketAcl", "GET", bucketName, subResource("acl"), out, options);
  // The native document has no policy-level Delivered.
  if (done && conf_.Native()) out.Delivered.clear();
  return outputOf(std::move(done), std::move(out));
}

Result<GetBucketVersioningOutput> VltClient::GetBucketVersioning(const std::string& bucketName,
                                                                 const std::vector<extensionOptions>& options) {
  GetBucketVersioningOutput out;
  auto done = doActionWithBucket("GetBucketVersioning", "GET", bucketName, subResource("versioning"), out, options);
  return outputOf(std::move(done), std::move(out));
}

}  // namespace orvex::vltclient
