// Output records of the bucket and bucket configuration operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vltclient/model_acl.h"
#include "vltclient/model_base.h"
#include "vltclient/model_config.h"
#include "vltclient/model_lifecycle.h"
#include "vltclient/model_website.h"
#include "vltclient/sse_header.h"

namespace orvex::vltclient {

using BucketType = std::string;
using AvailableZoneType = std::string;     // "3az" or empty
using BucketRedundancyType = std::string;  // "FUSION", "CLASSIC" or empty
using FSStatusType = std::string;          // "Enabled", "Disabled" or empty
using VersioningStatusType = std::string;  // "Enabled", "Suspended" or empty

struct Bucket {
  std::string Name;
  TimePoint CreationDate;
  std::string Location;
  vltclient::BucketType BucketType;
};

struct ListBucketsOutput : BaseModel {
  vltclient::Owner Owner;
  std::vector<Bucket> Buckets;
  bool IsTruncated = false;
  std::string Marker;
  std::string NextMarker;
  int MaxKeys = 0;
  std::string_view documentRoot() const override { return "ListAllMyBucketsResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

// The region of a bucket (S3 document "CreateBucketConfiguration").
struct BucketLocation {
  std::string Location;
};

struct CreateBucketOutput : BaseModel {
  TimePoint Date;
  std::string Location;
  vltclient::SseHeader SseHeader;
};

struct GetBucketMetadataOutput : BaseModel {
  std::string StorageClass;
  std::string Location;
  std::string Version;
  std::string AllowOrigin;
  std::string AllowHeader;
  int MaxAgeSeconds = 0;
  std::string AllowMethod;
  std::string ExposeHeader;
  std::string Epid;
  AvailableZoneType AZRedundancy;
  FSStatusType FSStatus;
  BucketRedundancyType BucketRedundancy;
};

struct GetBucketLocationOutput : BaseModel {
  std::string Location;
};

struct StorageTypeDetail {
  int64_t ObjectNumber = 0;
  int64_t Size = 0;
};

struct GetBucketStorageInfoOutput : BaseModel {
  std::string Location;
  std::string Bucket;
  int64_t Size = 0;
  int ObjectNumber = 0;
  StorageTypeDetail Standard;
  StorageTypeDetail Warm;
  StorageTypeDetail Cold;
  std::string_view documentRoot() const override { return "GetBucketStorageInfoResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct BucketQuota {
  int64_t Quota = 0;
};

struct GetBucketQuotaOutput : BaseModel, BucketQuota {
  std::string_view documentRoot() const override { return "Quota"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketAclOutput : BaseModel, AccessControlPolicy {
  std::string_view documentRoot() const override { return "AccessControlPolicy"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct BucketVersioningConfiguration {
  VersioningStatusType Status;
};

struct GetBucketVersioningOutput : BaseModel, BucketVersioningConfiguration {
  std::string_view documentRoot() const override { return "VersioningConfiguration"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketPolicyOutput : BaseModel {
  std::string Policy;  // the reply body, unchanged
  std::string* rawBodyField() override { return &Policy; }
};

struct GetBucketMirrorBackToSourceOutput : BaseModel {
  std::string Rules;  // the reply body, unchanged
  std::string* rawBodyField() override { return &Rules; }
};

struct GetBucketCorsOutput : BaseModel, BucketCors {
  std::string_view documentRoot() const override { return "CORSConfiguration"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketWebsiteConfigurationOutput : BaseModel, BucketWebsiteConfiguration {
  std::string_view documentRoot() const override { return "WebsiteConfiguration"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketLifecycleConfigurationOutput : BaseModel, BucketLifecycleConfiguration {
  std::string_view documentRoot() const override { return "LifecycleConfiguration"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketEncryptionOutput : BaseModel, BucketEncryptionConfiguration {
  std::string_view documentRoot() const override { return "ServerSideEncryptionConfiguration"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketTaggingOutput : BaseModel, BucketTagging {
  std::string_view documentRoot() const override { return "Tagging"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketPublicAccessBlockOutput : BaseModel, PublicAccessBlockConfiguration {
  std::string_view documentRoot() const override { return "PublicAccessBlockConfiguration"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketPolicyPublicStatusOutput : BaseModel, PolicyPublicStatus {
  std::string_view documentRoot() const override { return "PolicyStatus"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketPublicStatusOutput : BaseModel, BucketPublicStatus {
  std::string_view documentRoot() const override { return "BucketStatus"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

struct GetBucketCustomDomainOutput : BaseModel {
  std::vector<Domain> Domains;
  std::string_view documentRoot() const override { return "ListBucketCustomDomainsResult"; }
  Result<void> decodeXml(const XmlNode& root) override;
};

}  // namespace orvex::vltclient
