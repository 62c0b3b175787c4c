// Bucket configuration records: CORS, tags, public access, custom domains,
// default encryption and the public-status answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvex::vltclient {

// The namespace and local name a reply gave an element.
struct XmlName {
  std::string Space;
  std::string Local;
  bool operator==(const XmlName&) const = default;
};

struct Tag {
  std::string Key;
  std::string Value;
  // As read from a reply (the tool shows it); never written.
  XmlName XMLName;
};

struct CorsRule {
  std::string ID;
  std::vector<std::string> AllowedOrigin;
  std::vector<std::string> AllowedMethod;
  std::vector<std::string> AllowedHeader;
  int MaxAgeSeconds = 0;
  std::vector<std::string> ExposeHeader;
};

// Document "CORSConfiguration".
struct BucketCors {
  std::vector<CorsRule> CorsRules;
};

// Document "Tagging".
struct BucketTagging {
  std::vector<Tag> Tags;
};

// Document "PublicAccessBlockConfiguration".
struct PublicAccessBlockConfiguration {
  bool BlockPublicAcls = false;
  bool IgnorePublicAcls = false;
  bool BlockPublicPolicy = false;
  bool RestrictPublicBuckets = false;
};

// Document "CustomDomainConfiguration": the certificate of a custom domain.
struct CustomDomainConfiguration {
  std::string Name;
  std::string CertificateId;
  std::string Certificate;
  std::string CertificateChain;
  std::string PrivateKey;
};

// Document "PolicyStatus".
struct PolicyPublicStatus {
  bool IsPublic = false;
};

// Document "BucketStatus".
struct BucketPublicStatus {
  bool IsPublic = false;
};

struct Domain {
  std::string DomainName;
  std::string CreateTime;
  std::string CertificateId;
};

// Document "ServerSideEncryptionConfiguration".
struct BucketEncryptionConfiguration {
  std::string SSEAlgorithm;
  std::string KMSMasterKeyID;
  std::string KMSDataEncryption;
  std::string ProjectID;
  bool BucketKeyEnabled = false;
  int64_t BucketKeyRotationPeriod = 0;
};

}  // namespace orvex::vltclient
