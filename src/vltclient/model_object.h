// Output records of the object and multipart operations, filled from reply
// headers and reply documents, and the entries of listings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vltclient/model_acl.h"
#include "vltclient/model_base.h"
#include "vltclient/model_config.h"
#include "vltclient/sse_header.h"

namespace orvex::vltclient {

using StorageClassType = std::string;

// The standard content headers of an object.
struct HttpHeader {
  std::string CacheControl;
  std::string ContentDisposition;
  std::string ContentEncoding;
  std::string ContentLanguage;
  std::string ContentType;
  std::string HttpExpires;
};

struct Content {
  vltclient::Owner Owner;
  std::string ETag;
  std::string Key;
  TimePoint LastModified;
  int64_t Size = 0;
  StorageClassType StorageClass;
};

struct DeleteMarker {
  std::string Key;
  std::string VersionId;
  bool IsLatest = false;
  TimePoint LastModified;
  vltclient::Owner Owner;
  StorageClassType StorageClass;
};

struct Version : DeleteMarker {
  std::string ETag;
  int64_t Size = 0;
};

struct Upload {
  std::string Key;
  std::string UploadId;
  TimePoint Initiated;
  StorageClassType StorageClass;
  vltclient::Owner Owner;
  vltclient::Initiator Initiator;
};

struct Deleted {
  std::string Key;
  std::string VersionId;
  bool DeleteMarker = false;
  std::string DeleteMarkerVersionId;
};

// One object a batch delete failed to remove (element "Error").
struct DeleteObjectError {
  std::string Key;
  std::string VersionId;
  std::string Code;
  std::string Message;
};

// One entry of a batch delete.
struct ObjectToDelete {
  std::string Key;
  std::string VersionId;  // empty: the current version
};

// One uploaded part of a multipart upload.
struct Part {
  int PartNumber = 0;
  std::string ETag;
  TimePoint LastModified;
  int64_t Size = 0;
};

struct ListObjectsOutput : BaseModel {
  std::string Delimiter;
  bool IsTruncated = false;
  std::string Marker;
  // The marker of the next page. A truncated page without one (the S3
  // dialect omits it when no delimiter was sent) gets the greatest key or
  // common prefix of the page, so that listing loops move on.
  std::string NextMarker;
  int MaxKeys = 0;
  std::string Name;
  std::string Prefix;
  std::vector<Content> Contents;
  std::vector<std::string> CommonPrefixes;
  std::string EncodingType;
  std::string Location;
  std::string_view documentRoot() const override { return "ListBucketResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct ListVersionsOutput : BaseModel {
  std::string Delimiter;
  bool IsTruncated = false;
  std::string KeyMarker;
  std::string NextKeyMarker;
  std::string VersionIdMarker;
  std::string NextVersionIdMarker;
  int MaxKeys = 0;
  std::string Name;
  std::string Prefix;
  std::vector<Version> Versions;
  std::vector<DeleteMarker> DeleteMarkers;
  std::vector<std::string> CommonPrefixes;
  std::string EncodingType;
  std::string Location;
  std::string_view documentRoot() const override { return "ListVersionsResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct ListMultipartUploadsOutput : BaseModel {
  std::string Bucket;
  std::string KeyMarker;
  std::string NextKeyMarker;
  std::string UploadIdMarker;
  std::string NextUploadIdMarker;
  std::string Delimiter;
  bool IsTruncated = false;
  int MaxUploads = 0;
  std::string Prefix;
  std::vector<Upload> Uploads;
  std::vector<std::string> CommonPrefixes;
  std::string EncodingType;
  std::string_view documentRoot() const override { return "ListMultipartUploadsResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct DeleteObjectsOutput : BaseModel {
  std::vector<Deleted> Deleteds;
  std::vector<DeleteObjectError> Errors;
  std::string EncodingType;
  std::string_view documentRoot() const override { return "DeleteResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct InitiateMultipartUploadOutput : BaseModel {
  std::string Bucket;
  std::string Key;
  std::string UploadId;
  std::string EncodingType;
  vltclient::SseHeader SseHeader;
  std::string_view documentRoot() const override { return "InitiateMultipartUploadResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct CompleteMultipartUploadOutput : BaseModel {
  std::string Location;
  std::string Bucket;
  std::string Key;
  std::string ETag;
  std::string EncodingType;
  std::string VersionId;
  vltclient::SseHeader SseHeader;
  vltclient::CallbackBody CallbackBody;
  Result<void> decodeXml(const XmlNode& root) override;
  vltclient::CallbackBody* callbackBody() override { return &CallbackBody; }
};

struct CopyObjectOutput : BaseModel {
  TimePoint LastModified;
  std::string ETag;
  std::string VersionId;
  std::string CopySourceVersionId;
  vltclient::SseHeader SseHeader;
  std::string_view documentRoot() const override { return "CopyObjectResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct CopyPartOutput : BaseModel {
  int PartNumber = 0;
  std::string ETag;
  TimePoint LastModified;
  vltclient::SseHeader SseHeader;
  std::string_view documentRoot() const override { return "CopyPartResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetObjectAclOutput : BaseModel, AccessControlPolicy {
  std::string VersionId;
  std::string_view documentRoot() const override { return "AccessControlPolicy"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetObjectTaggingOutput : BaseModel {
  std::vector<Tag> Tags;
  std::string VersionId;
  std::string_view documentRoot() const override { return "Tagging"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

// The reply of setting or deleting an object's tags.
struct ObjectTaggingOutput : BaseModel {
  std::string VersionId;
};
using SetObjectTaggingOutput = ObjectTaggingOutput;
using DeleteObjectTaggingOutput = ObjectTaggingOutput;

struct GetObjectMetadataOutput : BaseModel {
  vltclient::HttpHeader HttpHeader;
  std::string AllowOrigin;
  std::string AllowHeader;
  int MaxAgeSeconds = 0;
  std::string AllowMethod;
  std::string ExposeHeader;
  std::string VersionId;
  std::string WebsiteRedirectLocation;
  std::string Expiration;
  std::string Restore;
  std::string ObjectType;
  std::string NextAppendPosition;
  StorageClassType StorageClass;
  std::string ETag;
  vltclient::SseHeader SseHeader;
  TimePoint LastModified;
  int64_t ContentLength = 0;
  std::map<std::string, std::string> Metadata;
};

struct GetObjectOutput : GetObjectMetadataOutput {
  bool DeleteMarker = false;
  std::string Expires;
  // The content; the caller reads it to its end and closes it.
  std::unique_ptr<BodyReader> Body;
  bool takesBodyStream() const override { return true; }
  void setReadCloser(std::unique_ptr<BodyReader> body) override { Body = std::move(body); }
};

struct GetAttributeOutput : GetObjectMetadataOutput {
  int Mode = -1;
};

struct SetObjectMetadataOutput : BaseModel {
  vltclient::HttpHeader HttpHeader;
  StorageClassType StorageClass;
  std::string MetadataDirective;
  std::string Expires;
  std::string WebsiteRedirectLocation;
  std::map<std::string, std::string> Metadata;
};

struct PutObjectOutput : BaseModel {
  std::string VersionId;
  vltclient::SseHeader SseHeader;
  StorageClassType StorageClass;
  std::string ETag;
  std::string ObjectUrl;
  vltclient::CallbackBody CallbackBody;
  vltclient::CallbackBody* callbackBody() override { return &CallbackBody; }
};

struct NewFolderOutput : PutObjectOutput {};

struct UploadPartOutput : BaseModel {
  int PartNumber = 0;
  std::string ETag;
  vltclient::SseHeader SseHeader;
};

struct DeleteObjectOutput : BaseModel {
  std::string VersionId;
  bool DeleteMarker = false;
};

}  // namespace orvex::vltclient
