// The reply documents of the object and multipart operations.
#include <algorithm>

#include "vltclient/model_object.h"
#include "vltclient/reply_elements.h"

namespace orvex::vltclient {

namespace {

// Fills the fields that versions and delete markers have in common. ListVersionsOutput passes a
// Version here as well and then adds ETag and Size itself, so a field added here reaches both
// lists.
void readDeleteMarker(const XmlNode& n, DeleteMarker& m) {
  m.Key = n.text("Key");
  m.VersionId = n.text("VersionId");
  m.IsLatest = n.boolean("IsLatest");
  m.LastModified = n.time("LastModified");
  m.Owner = readOwner(n.child("Owner"));
  m.StorageClass = n.text("StorageClass");
}

}  // namespace

Result<void> ListObjectsOutput::decodeXml(const XmlNode& root) {
  Delimiter = root.text("Delimiter");
  IsTruncated = root.boolean("IsTruncated");
  Marker = root.text("Marker");
  NextMarker = root.text("NextMarker");
  MaxKeys = root.int32("MaxKeys");
  Name = root.text("Name");
  Prefix = root.text("Prefix");
  const std::vector<XmlNode> contents = root.children("Contents");
  // Entries are appended, so whatever Contents already holds stays in front and is counted in the
  // reservation.
  Contents.reserve(Contents.size() + contents.size());
  for (const XmlNode& c : contents) {
    // The initialiser is positional and must follow the member order of Content. ETag and Key are
    // both read as text, so swapping them would still compile.
    Contents.push_back(Content{readOwner(c.child("Owner")), c.text("ETag"), c.text("Key"), c.time("LastModified"),
                               c.int64("Size"), c.text("StorageClass")});
  }
  CommonPrefixes = readTexts(root, "CommonPrefixes>Prefix");
  EncodingType = root.text("EncodingType");
  // This has to run after Contents and CommonPrefixes are filled. A marker sent by the server is
  // kept, and a complete page gets none. A truncated page without any entries leaves NextMarker
  // empty.
  if (IsTruncated && NextMarker.empty()) {
    // Keys and prefixes of one page are ordered, so the greater of the two
    // last entries is where the next page starts.
    if (!Contents.empty()) NextMarker = Contents.back().Key;
    // With last key "a/d" and last prefix "a/x/" the result is "a/x/", because 'd' sorts before
    // 'x'. Without keys NextMarker is still "" here, so the prefix wins.
    if (!CommonPrefixes.empty()) NextMarker = std::max(NextMarker, CommonPrefixes.back());
  }
  return BaseModel::decodeXml(root);
}

// Unlike the object listing, this one takes both next markers as the server sent them and derives
// nothing when they are absent.
Result<void> ListVersionsOutput::decodeXml(const XmlNode& root) {
  Delimiter = root.text("Delimiter");
  IsTruncated = root.boolean("IsTruncated");
  KeyMarker = root.text("KeyMarker");
  NextKeyMarker = root.text("NextKeyMarker");
  VersionIdMarker = root.text("VersionIdMarker");
  NextVersionIdMarker = root.text("NextVersionIdMarker");
  MaxKeys = root.int32("MaxKeys");
  Name = root.text("Name");
  Prefix = root.text("Prefix");
  // Versions and delete markers go to separate lists, so the order in which the document mixes the
  // two kinds is not kept.
  for (const XmlNode& v : root.children("Version")) {
    Version out;
    readDeleteMarker(v, out);
    out.ETag = v.text("ETag");
    out.Size = v.int64("Size");
    Versions.push_back(std::move(out));
  }
  for (const XmlNode& d : root.children("DeleteMarker")) {
    DeleteMarker out;
    readDeleteMarker(d, out);
    DeleteMarkers.push_back(std::move(out));
  }
  CommonPrefixes = readTexts(root, "CommonPrefixes>Prefix");
  EncodingType = root.text("EncodingType");
  return BaseModel::decodeXml(root);
}

Result<void> ListMultipartUploadsOutput::decodeXml(const XmlNode& root) {
  Bucket = root.text("Bucket");
  KeyMarker = root.text("KeyMarker");
  NextKeyMarker = root.text("NextKeyMarker");
  UploadIdMarker = root.text("UploadIdMarker");
  NextUploadIdMarker = root.text("NextUploadIdMarker");
  Delimiter = root.text("Delimiter");
  IsTruncated = root.boolean("IsTruncated");
  MaxUploads = root.int32("MaxUploads");
  Prefix = root.text("Prefix");
  for (const XmlNode& u : root.children("Upload")) {
    // Positional again: Key, UploadId, time, StorageClass, then the owner before the initiator.
    Uploads.push_back(Upload{u.text("Key"), u.text("UploadId"), u.time("Initiated"), u.text("StorageClass"),
                             readOwner(u.child("Owner")), readInitiator(u.child("Initiator"))});
  }
  CommonPrefixes = readTexts(root, "CommonPrefixes>Prefix");
  EncodingType = root.text("EncodingType");
  return BaseModel::decodeXml(root);
}

// One reply can report both deleted and failed keys. Entries in Errors do not change the returned
// result, so a caller has to look at that list even after a successful decode.
Result<void> DeleteObjectsOutput::decodeXml(const XmlNode& root) {
  for (const XmlNode& d : root.children("Deleted")) {
    Deleteds.push_back(Deleted{d.text("Key"), d.text("VersionId"), d.boolean("DeleteMarker"),
                               d.text("DeleteMarkerVersionId")});
  }
  for (const XmlNode& e : root.children("Error")) {
    Errors.push_back(DeleteObjectError{e.text("Key"), e.text("VersionId"), e.text("Code"), e.text("Message")});
  }
  EncodingType = root.text("EncodingType");
  return BaseModel::decodeXml(root);
}

Result<void> InitiateMultipartUploadOutput::decodeXml(const XmlNode& root) {
  Bucket = root.text("Bucket");
  Key = root.text("Key");
  UploadId = root.text("UploadId");
  EncodingType = root.text("EncodingType");
  return BaseModel::decodeXml(root);
}

Result<void> CompleteMultipartUploadOutput::decodeXml(const XmlNode& root) {
  // Some S3-compatible servers (moto's among them) name the root after the
  // response instead of the result; the content is the same.
  if (root.name() != "CompleteMultipartUploadResponse") {
    // Any root other than the accepted "CompleteMultipartUploadResponse" has to pass expectRoot.
    // Its failure is returned before a single field is set.
    if (auto ok = expectRoot(root, "CompleteMultipartUploadResult"); !ok) return ok;
  }
  Location = root.text("Location");
  Bucket = root.text("Bucket");
  Key = root.text("Key");
  ETag = root.text("ETag");
  EncodingType = root.text("EncodingType");
  return BaseModel::decodeXml(root);
}

// Only the time and ETag come from the document. ParseCopyObjectOutput takes the version ids and
// encryption from the headers.
Result<void> CopyObjectOutput::decodeXml(const XmlNode& root) {
  LastModified = root.time("LastModified");
  ETag = root.text("ETag");
  return BaseModel::decodeXml(root);
}

Result<void> CopyPartOutput::decodeXml(const XmlNode& root) {
  ETag = root.text("ETag");
  LastModified = root.time("LastModified");
  return BaseModel::decodeXml(root);
}

Result<void> GetObjectAclOutput::decodeXml(const XmlNode& root) {
  // The output itself serves as the AccessControlPolicy to fill, and its grants are appended.
  readAccessControlPolicy(root, *this);
  VersionId = root.text("VersionId");
  return BaseModel::decodeXml(root);
}

Result<void> GetObjectTaggingOutput::decodeXml(const XmlNode& root) {
  Tags = readTags(root, "TagSet>Tag");
  VersionId = root.text("VersionId");
  return BaseModel::decodeXml(root);
}

}  // namespace orvex::vltclient
