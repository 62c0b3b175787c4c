// Input records of the object operations and their translation into query
// parameters, headers and a body. A text field counts as absent when empty.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vltclient/model_acl.h"
#include "vltclient/model_config.h"
#include "vltclient/model_object.h"
#include "vltclient/sse_header.h"
#include "vltclient/trans.h"

namespace orvex::vltclient {

// The listing filter shared by object and version listings.
struct ListObjsInput {
  std::string Prefix;
  int MaxKeys = 0;  // absent unless above 0
  std::string Delimiter;
  std::string Origin;
  std::string RequestHeader;
  std::string EncodingType;
};

struct ListObjectsInput : ISerializable, ListObjsInput {
  std::string Bucket;
  std::string Marker;
  std::string EncodingType;  // wins over the filter's own
  TransResult trans(bool isVlt) const override;
};

struct ListVersionsInput : ISerializable, ListObjsInput {
  std::string Bucket;
  std::string KeyMarker;
  std::string VersionIdMarker;
  TransResult trans(bool isVlt) const override;
};

struct GetObjectMetadataInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string VersionId;
  std::string Origin;
  std::string RequestHeader;
  vltclient::SseHeader SseHeader;
  TransResult trans(bool isVlt) const override;
};

struct GetAttributeInput : GetObjectMetadataInput {
  std::string RequestPayer;
};

struct GetObjectInput : GetObjectMetadataInput {
  std::string IfMatch;
  std::string IfNoneMatch;
  std::string AcceptEncoding;
  TimePoint IfUnmodifiedSince{};  // the zero time is absent
  TimePoint IfModifiedSince{};
  int64_t RangeStart = 0;
  int64_t RangeEnd = 0;
  std::string Range;
  std::string ImageProcess;
  std::string ResponseCacheControl;
  std::string ResponseContentDisposition;
  std::string ResponseContentEncoding;
  std::string ResponseContentLanguage;
  std::string ResponseContentType;
  std::string ResponseExpires;
  TransResult trans(bool isVlt) const override;
};

// The object header set: ACL, grants, storage class, redirect, encryption,
// expiry and user metadata.
struct ObjectOperationInput {
  std::string Bucket;
  std::string Key;
  std::string ACL;
  std::string GrantReadId;
  std::string GrantReadAcpId;
  std::string GrantWriteAcpId;
  std::string GrantFullControlId;
  StorageClassType StorageClass;
  std::string WebsiteRedirectLocation;
  int64_t Expires = 0;  // absent when 0
  vltclient::SseHeader SseHeader;
  std::map<std::string, std::string> Metadata;
  std::string ObjectLockMode;             // carried by no request
  std::string ObjectLockRetainUntilDate;  // carried by no request
  void transObjectHeaders(HeaderMap& headers, bool isVlt) const;
};

struct PutObjectBasicInput : ObjectOperationInput, HttpHeader {
  std::string ContentMD5;
  std::string ContentSHA256;
  int64_t ContentLength = 0;  // absent unless above 0
};

struct PutObjectInput : ISerializable, PutObjectBasicInput {
  std::shared_ptr<BodyReader> Body;
  TransResult trans(bool isVlt) const override;
};

struct NewFolderInput : ISerializable, ObjectOperationInput {
  std::string RequestPayer;
  TransResult trans(bool isVlt) const override;
};

struct CopyObjectInput : ISerializable, ObjectOperationInput {
  std::string CopySourceBucket;
  std::string CopySourceKey;
  std::string CopySourceVersionId;
  std::string CopySourceIfMatch;
  std::string CopySourceIfNoneMatch;
  TimePoint CopySourceIfUnmodifiedSince{};
  TimePoint CopySourceIfModifiedSince{};
  vltclient::SseHeader SourceSseHeader;
  std::string Expires;
  std::string MetadataDirective;
  std::string SuccessActionRedirect;
  vltclient::HttpHeader HttpHeader;
  TransResult trans(bool isVlt) const override;
};

struct SetObjectMetadataInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string VersionId;
  std::string MetadataDirective;
  std::string Expires;
  std::string WebsiteRedirectLocation;
  StorageClassType StorageClass;
  std::map<std::string, std::string> Metadata;
  vltclient::HttpHeader HttpHeader;
  TransResult trans(bool isVlt) const override;
};

struct RenameFileInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string NewObjectKey;
  std::string RequestPayer;
  TransResult trans(bool isVlt) const override;
};
struct RenameFolderInput : RenameFileInput {};

struct DeleteObjectInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string VersionId;
  TransResult trans(bool isVlt) const override;
};

struct GetObjectAclInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string VersionId;
  TransResult trans(bool isVlt) const override;
};

struct DeleteObjectsInput : ISerializable {
  std::string Bucket;
  bool Quiet = false;
  std::vector<ObjectToDelete> Objects;
  std::string EncodingType;
  TransResult trans(bool isVlt) const override;
};

struct SetObjectAclInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string VersionId;
  std::string ACL;
  vltclient::AccessControlPolicy AccessControlPolicy;
  TransResult trans(bool isVlt) const override;
};

struct RestoreObjectInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string VersionId;
  int Days = 0;
  std::string Tier;
  TransResult trans(bool isVlt) const override;
};

struct ObjectTaggingInput : ISerializable {
  std::string Bucket;
  std::string Key;
  std::string VersionId;
  TransResult trans(bool isVlt) const override;
};
using GetObjectTaggingInput = ObjectTaggingInput;
using DeleteObjectTaggingInput = ObjectTaggingInput;

struct SetObjectTaggingInput : ObjectTaggingInput {
  std::vector<Tag> Tags;
  TransResult trans(bool isVlt) const override;
};

// Helpers the object and multipart translations share.
void setParamIf(QueryParams& params, const std::string& name, const std::string& value);
void setHeaderIf(HeaderMap& headers, const std::string& name, const std::string& value);
void setPrefixedIf(HeaderMap& headers, const std::string& name, const std::string& value, bool isVlt);
// "bucket/encoded-key[?versionId=id]".
std::string copySource(const std::string& bucket, const std::string& key, const std::string& versionId);
// The source customer-key headers of a copy, when `sse` is a customer-key setting.
void setCopySourceSseHeaders(HeaderMap& headers, const SseHeader& sse, bool isVlt);
// "Content-Type", "Content-Encoding", "Cache-Control", "Content-Disposition",
// "Content-Language" and "Expires" of `h`.
void setContentHeaders(HeaderMap& headers, const HttpHeader& h);

}  // namespace orvex::vltclient
