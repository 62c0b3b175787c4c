// Translations of the bucket operation inputs.
#include "vltclient/bucket_inputs.h"

#include "common/text.h"
#include "vltclient/text_util.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {

namespace {

// Leaves the header out altogether when the value is empty. isVlt selects the prefix: "acl"
// becomes "x-vlt-acl" or "x-amz-acl".
void setIfNotEmpty(HeaderMap& h, const std::string& name, const std::string& value, bool isVlt) {
  if (!value.empty()) setHeaders(h, name, {value}, isVlt);
}

// Grant headers; the two delivered grants keep the native prefix in both dialects.
void prepareGrantHeaders(HeaderMap& h, const CreateBucketInput& in, bool isVlt) {
  setIfNotEmpty(h, "grant-read", in.GrantReadId, isVlt);
  setIfNotEmpty(h, "grant-write", in.GrantWriteId, isVlt);
  setIfNotEmpty(h, "grant-read-acp", in.GrantReadAcpId, isVlt);
  setIfNotEmpty(h, "grant-write-acp", in.GrantWriteAcpId, isVlt);
  setIfNotEmpty(h, "grant-full-control", in.GrantFullControlId, isVlt);
  setIfNotEmpty(h, "grant-read-delivered", in.GrantReadDeliveredId, true);
  setIfNotEmpty(h, "grant-full-control-delivered", in.GrantFullControlDeliveredId, true);
}

}  // namespace

TransResult ListBucketsInput::trans(bool isVlt) const {
  TransResult t;
  // Zero and negative counts are left out of the request.
  if (MaxKeys > 0) t.params["max-keys"] = std::to_string(MaxKeys);
  if (!Marker.empty()) t.params["marker"] = Marker;
  if (!isVlt && QueryLocation) setHeaders(t.headers, "location", {"true"}, false);
  // Passing true keeps the native prefix even in the S3 dialect.
  if (!BucketType.empty()) setHeaders(t.headers, "bucket-type", {BucketType}, true);
  return t;
}

TransResult CreateBucketInput::trans(bool isVlt) const {
  TransResult t;
  HeaderMap& h = t.headers;
  setIfNotEmpty(h, "acl", ACL, isVlt);
  if (!StorageClass.empty()) {
    if (isVlt) {
      // The dialects differ in the whole header name, not just the prefix, so both are written
      // directly instead of through setHeaders.
      h["x-vlt-storage-class"] = {StorageClass};
    } else {
      // The S3 side also needs the class renamed: "WARM" goes out as "STANDARD_IA".
      h["x-default-storage-class"] = {transStorageClass(StorageClass, false)};
    }
  }
  setIfNotEmpty(h, "epid", Epid, isVlt);
  setIfNotEmpty(h, "az-redundancy", AvailableZone, isVlt);
  prepareGrantHeaders(h, *this, isVlt);
  if (IsFSFileInterface) setHeaders(h, "fs-file-interface", {"Enabled"}, true);
  setSseHeader(h, SseHeader, false, true, isVlt);
  setIfNotEmpty(h, "bucket-redundancy", BucketRedundancy, isVlt);
  if (IsFusionAllowUpgrade) setHeaders(h, "fusion-allow-upgrade", {"true"}, isVlt);
  if (IsRedundancyAllowALT) setHeaders(h, "fusion-allow-alternative", {"true"}, isVlt);
  std::string body = CreateBucketConfigurationToXml(BucketLocation.Location, isVlt);
  // A blank location gives an empty string, and t.body then stays unset so that no body is sent.
  if (!body.empty()) t.body = std::move(body);
  return t;
}

TransResult GetBucketMetadataInput::trans(bool) const {
  TransResult t;
  // Values are trimmed first, so one made only of spaces adds no header. These names carry no
  // dialect prefix.
  if (std::string origin(common::TrimSpace(Origin)); !origin.empty()) t.headers["Origin"] = {origin};
  if (std::string requested(common::TrimSpace(RequestHeader)); !requested.empty()) {
    t.headers["Access-Control-Request-Headers"] = {requested};
  }
  return t;
}

TransResult SetBucketStoragePolicyInput::trans(bool isVlt) const {
  TransResult t;
  t.params[isVlt ? "storageClass" : "storagePolicy"] = "";
  // Always writes a body: with no class set the document names STANDARD.
  t.body = StoragePolicyToXml(StorageClass, isVlt);
  return t;
}

TransResult SetBucketAclInput::trans(bool isVlt) const {
  TransResult t;
  t.params["acl"] = "";
  // A canned ACL wins: owner and grants in the same input are ignored and no body is built.
  // Without one, the full policy is sent as XML. The "acl" parameter is present either way.
  if (!ACL.empty()) {
    setHeaders(t.headers, "acl", {ACL}, isVlt);
    return t;
  }
  t.body = convertBucketACLToXML(*this, false, isVlt).data;
  return t;
}

}  // namespace orvex::vltclient
