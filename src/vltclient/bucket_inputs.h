// Input records of the bucket operations; each translates itself into the
// request's parameters, headers and body.
#pragma once

#include <string>

#include "vltclient/model_acl.h"
#include "vltclient/model_bucket.h"
#include "vltclient/sse_header.h"
#include "vltclient/trans.h"

namespace orvex::vltclient {

struct ListBucketsInput : ISerializable {
  bool QueryLocation = false;  // S3 dialect only
  vltclient::BucketType BucketType;
  int MaxKeys = 0;  // used when above 0
  std::string Marker;
  TransResult trans(bool isVlt) const override;
};

struct CreateBucketInput : ISerializable {
  vltclient::BucketLocation BucketLocation;
  std::string Bucket;
  AclType ACL;
  std::string StorageClass;
  std::string GrantReadId;
  std::string GrantWriteId;
  std::string GrantReadAcpId;
  std::string GrantWriteAcpId;
  std::string GrantFullControlId;
  std::string GrantReadDeliveredId;
  std::string GrantFullControlDeliveredId;
  std::string Epid;
  std::string AvailableZone;
  bool IsFSFileInterface = false;
  BucketRedundancyType BucketRedundancy;
  bool IsFusionAllowUpgrade = false;
  bool IsRedundancyAllowALT = false;
  // Only a key-management setting is sent.
  vltclient::SseHeader SseHeader;
  TransResult trans(bool isVlt) const override;
};

struct GetBucketMetadataInput : ISerializable {
  std::string Bucket;
  std::string Origin;
  std::string RequestHeader;
  TransResult trans(bool isVlt) const override;
};

struct BucketStoragePolicy {
  std::string StorageClass;
};

struct SetBucketStoragePolicyInput : ISerializable, BucketStoragePolicy {
  std::string Bucket;
  TransResult trans(bool isVlt) const override;
};

struct SetBucketAclInput : ISerializable, AccessControlPolicy {
  std::string Bucket;
  AclType ACL;  // when set, the whole request: no body
  TransResult trans(bool isVlt) const override;
};

}  // namespace orvex::vltclient
