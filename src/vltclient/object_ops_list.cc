// Listings of objects and of object versions.
#include "vltclient/client.h"
#include "vltclient/listing_decode.h"
#include "vltclient/log.h"

namespace orvex::vltclient {

namespace {

void setLocation(const HeaderMap& headers, std::string& location) {
  if (hasHeader(headers, "bucket-region")) location = firstHeader(headers, "bucket-region");
}

template <class Out>
Result<Out> decodeNames(Out out, Result<void> (*decode)(Out&), const char* record) {
  if (out.EncodingType == "url") {
    if (auto ok = decode(out); !ok) {
      doLog(LEVEL_ERROR, "Failed to get %s with error: %v.", record, ok.error());
      return Fail(ok.error());
    }
  }
  return out;
}

}  // namespace

Result<ListObjectsOutput> VltClient::ListObjects(const ListObjectsInput* input, const Options& options) {
  if (input == nullptr) return FailClient("ListObjectsInput is nil");
  ListObjectsOutput out;
  if (auto ok = doActionWithBucket("ListObjects", "GET", input->Bucket, *input, out, options); !ok) return Fail(ok.error());
  setLocation(out.ResponseHeaders, out.Location);
  return decodeNames(std::move(out), &decodeListObjectsOutput, "ListObjectsOutput");
}

Result<ListVersionsOutput> VltClient::ListVersions(const ListVersionsInput* input, const Options& options) {
  if (input == nullptr) return FailClient("ListVersionsInput is nil");
  ListVersionsOutput out;
  if (auto ok = doActionWithBucket("ListVersions", "GET", input->Bucket, *input, out, options); !ok) {
    return Fail(ok.error());
  }
  setLocation(out.ResponseHeaders, out.Location);
  return decodeNames(std::move(out), &decodeListVersionsOutput, "ListVersionsOutput");
}

Result<DeleteObjectsOutput> VltClient::DeleteObjects(const DeleteObjectsInput* input, const Options& options) {
  if (input == nullptr) return FailClient("DeleteObjectsInput is nil");
  DeleteObjectsOutput out;
  if (auto ok = doActionWithBucket("DeleteObjects", "POST", input->Bucket, *input, out, options); !ok) {
    return Fail(ok.error());
  }
  return decodeNames(std::move(out), &decodeDeleteObjectsOutput, "DeleteObjectsOutput");
}

Result<ListMultipartUploadsOutput> VltClient::ListMultipartUploads(const ListMultipartUploadsInput* input,
                                                                   const Options& options) {
  if (input == nullptr) return FailClient("ListMultipartUploadsInput is nil");
  ListMultipartUploadsOutput out;
  if (auto ok = doActionWithBucket("ListMultipartUploads", "GET", input->Bucket, *input, out, options); !ok) {
    return Fail(ok.error());
  }
  return decodeNames(std::move(out), &decodeListMultipartUploadsOutput, "ListMultipartUploadsOutput");
}

}  // namespace orvex::vltclient
