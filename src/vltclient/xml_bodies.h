// The XML request bodies: no declaration, no line breaks, never self-closing,
// element names fixed here. Values marked escaped go through XmlTranscoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vltclient/model_acl.h"
#include "vltclient/model_bucket.h"
#include "vltclient/model_config.h"
#include "vltclient/model_lifecycle.h"
#include "vltclient/model_object.h"
#include "vltclient/model_website.h"

namespace orvex::vltclient {

// A body and, when asked for, the Base64 digest of exactly its bytes.
struct XmlBody {
  std::string data;
  std::string digest;
};

// Appends elements to one document.
class XmlBuilder {
 public:
  XmlBuilder& open(std::string_view name);
  XmlBuilder& close(std::string_view name);
  // <name>value</name> with the value escaped.
  XmlBuilder& element(std::string_view name, std::string_view value);
  // <name>value</name> with the value inserted byte for byte.
  XmlBuilder& raw(std::string_view name, std::string_view value);
  XmlBuilder& append(std::string_view text);
  const std::string& str() const { return out_; }

 private:
  std::string out_;
};

// The record writers of the configuration documents, in their fixed element order.
std::string BucketCorsToXml(const BucketCors& cors);
std::string BucketTaggingToXml(const std::vector<Tag>& tags);
std::string PublicAccessBlockToXml(const PublicAccessBlockConfiguration& c);
std::string CustomDomainConfigurationToXml(const CustomDomainConfiguration& c);

// The document and its Base64 SHA-256 (`sha256`) or MD5.
XmlBody withDigest(std::string data, bool sha256);

XmlBody ConvertEncryptionConfigurationToXml(const BucketEncryptionConfiguration& c, bool returnMd5, bool isVlt);
// Native restore request: the tier in a RestoreJob element unless it is "Bulk".
std::string ConventVltRestoreToXml(int days, const std::string& tier);
// S3 restore request: the tier in GlacierJobParameters (the Tier element left out when empty).
std::string RestoreRequestToXml(int days, const std::string& tier);
XmlBody ConvertCompleteMultipartUploadInputToXml(const std::vector<Part>& parts, bool returnMd5);
// The "Delete" document with its MD5, always. With the encoding type "url"
// (any case) the keys are URL-encoded in the document only.
XmlBody convertDeleteObjectsToXML(bool quiet, const std::string& encodingType,
                                  const std::vector<ObjectToDelete>& objects);
// Fails with "no tags provided" for an empty list.
Result<XmlBody> ConvertObjectTagsToXml(const std::vector<Tag>& tags, bool returnMd5);
// The create-bucket configuration for a location trimmed of white space; "" when it is empty.
std::string CreateBucketConfigurationToXml(const std::string& location, bool isVlt);
// The storage policy body of each dialect (native classes outside the list become "STANDARD").
std::string StoragePolicyToXml(const std::string& storageClass, bool isVlt);

// Access control policies of objects and buckets.
XmlBody ConvertAclToXml(const AccessControlPolicy& policy, bool returnMd5, bool isVlt);
XmlBody convertBucketACLToXML(const AccessControlPolicy& policy, bool returnMd5, bool isVlt);
std::string convertGrantToXML(const Grant& grant, bool isVlt, bool isBucket);
std::string prepareGrantURI(const std::string& uri);

XmlBody ConvertWebsiteConfigurationToXml(const BucketWebsiteConfiguration& c, bool returnMd5);
std::string prepareRoutingRule(const std::vector<RoutingRule>& rules);
std::string convertConditionToXML(const Condition& c);

// The lifecycle document; with `returnDigest`, its Base64 SHA-256 (`sha256`) or MD5.
XmlBody ConvertLifecycleConfigurationToXml(const BucketLifecycleConfiguration& c, bool returnDigest, bool isVlt,
                                           bool sha256);
std::string convertLifeCycleFilterToXML(const LifecycleFilter& filter, bool isVlt);

}  // namespace orvex::vltclient
