// The reply documents of the bucket and bucket configuration operations.
#include "vltclient/model_bucket.h"
#include "vltclient/reply_elements.h"

namespace orvex::vltclient {

// The fields are set before BaseModel::decodeXml runs, and its result is what the caller gets, as
// in the other decodeXml methods here. On an error from it the output may therefore already hold
// values.
Result<void> ListBucketsOutput::decodeXml(const XmlNode& root) {
  Owner = readOwner(root.child("Owner"));
  // The path steps through the Buckets wrapper to each Bucket in it. Entries are appended, so
  // decoding into an output that already has some adds to them.
  for (const XmlNode& b : root.children("Buckets>Bucket")) {
    Buckets.push_back(Bucket{b.text("Name"), b.time("CreationDate"), b.text("Location"), b.text("BucketType")});
  }
  IsTruncated = root.boolean("IsTruncated");
  Marker = root.text("Marker");
  NextMarker = root.text("NextMarker");
  MaxKeys = root.int32("MaxKeys");
  return BaseModel::decodeXml(root);
}

namespace {
// The values are matched by position, the object count first and the size second. Both are 64-bit
// numbers, so swapping them would still compile.
StorageTypeDetail readDetail(const XmlNode& n) { return {n.int64("ObjectNumber"), n.int64("Size")}; }
}  // namespace

Result<void> GetBucketStorageInfoOutput::decodeXml(const XmlNode& root) {
  Location = root.text("Location");
  Bucket = root.text("Bucket");
  Size = root.int64("Size");
  ObjectNumber = root.int32("ObjectNumber");
  // A reply need not name each tier: one with Warm alone decodes as well.
  Standard = readDetail(root.child("Standard"));
  Warm = readDetail(root.child("Warm"));
  Cold = readDetail(root.child("Cold"));
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketQuotaOutput::decodeXml(const XmlNode& root) {
  Quota = root.int64("StorageQuota");
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketAclOutput::decodeXml(const XmlNode& root) {
  // The output is itself an AccessControlPolicy, so the shared reader fills it in place; object
  // ACLs have the same base.
  readAccessControlPolicy(root, *this);
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketVersioningOutput::decodeXml(const XmlNode& root) {
  Status = root.text("Status");
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketCorsOutput::decodeXml(const XmlNode& root) {
  readBucketCors(root, *this);
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketWebsiteConfigurationOutput::decodeXml(const XmlNode& root) {
  readWebsite(root, *this);
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketLifecycleConfigurationOutput::decodeXml(const XmlNode& root) {
  readLifecycle(root, *this);
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketEncryptionOutput::decodeXml(const XmlNode& root) {
  // The algorithm and key fields sit one level deeper than the two bucket key settings, which is
  // why those are read from the root by a path through Rule.
  XmlNode d = root.child("Rule>ApplyServerSideEncryptionByDefault");
  SSEAlgorithm = d.text("SSEAlgorithm");
  KMSMasterKeyID = d.text("KMSMasterKeyID");
  KMSDataEncryption = d.text("KMSDataEncryption");
  ProjectID = d.text("ProjectID");
  BucketKeyEnabled = root.boolean("Rule>BucketKeyEnabled");
  BucketKeyRotationPeriod = root.int64("Rule>BucketKeyRotationPeriod");
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketTaggingOutput::decodeXml(const XmlNode& root) {
  // Assigned rather than appended, so tags from an earlier decoding are replaced.
  Tags = readTags(root, "TagSet>Tag");
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketPublicAccessBlockOutput::decodeXml(const XmlNode& root) {
  BlockPublicAcls = root.boolean("BlockPublicAcls");
  IgnorePublicAcls = root.boolean("IgnorePublicAcls");
  BlockPublicPolicy = root.boolean("BlockPublicPolicy");
  RestrictPublicBuckets = root.boolean("RestrictPublicBuckets");
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketPolicyPublicStatusOutput::decodeXml(const XmlNode& root) {
  IsPublic = root.boolean("IsPublic");
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketPublicStatusOutput::decodeXml(const XmlNode& root) {
  IsPublic = root.boolean("IsPublic");
  return BaseModel::decodeXml(root);
}

Result<void> GetBucketCustomDomainOutput::decodeXml(const XmlNode& root) {
  // The reply has no wrapper around its list: the Domains element itself repeats, once for each
  // domain. CreateTime stays text here, while a bucket's CreationDate is read as a time.
  for (const XmlNode& d : root.children("Domains")) {
    Domains.push_back(Domain{d.text("DomainName"), d.text("CreateTime"), d.text("CertificateId")});
  }
  return BaseModel::decodeXml(root);
}

}  // namespace orvex::vltclient
