#include "vltclient/xml_bodies.h"

#include <algorithm>

#include "common/text.h"
#include "vltclient/digest.h"
#include "vltclient/encoding.h"
#include "vltclient/text_util.h"
#include "vltclient/trans.h"

namespace orvex::vltclient {

XmlBuilder& XmlBuilder::open(std::string_view name) {
  out_ += '<';
  out_ += name;
  out_ += '>';
  return *this;
}

XmlBuilder& XmlBuilder::close(std::string_view name) {
  out_ += "</";
  out_ += name;
  out_ += '>';
  return *this;
}

XmlBuilder& XmlBuilder::element(std::string_view name, std::string_view value) {
  return open(name).append(XmlTranscoding(value)).close(name);
}

XmlBuilder& XmlBuilder::raw(std::string_view name, std::string_view value) { return open(name).append(value).close(name); }

XmlBuilder& XmlBuilder::append(std::string_view text) {
  out_ += text;
  return *this;
}

XmlBody withDigest(std::string data, bool sha256) {
  std::string digest = Base64Md5OrSha256(data, sha256);
  return XmlBody{std::move(data), std::move(digest)};
}

namespace {

XmlBody maybeMd5(std::string data, bool returnMd5) {
  if (returnMd5) return withDigest(std::move(data), false);
  return XmlBody{std::move(data), ""};
}

void tagSet(XmlBuilder& b, const std::vector<Tag>& tags) {
  b.open("TagSet");
  for (const Tag& t : tags) b.open("Tag").element("Key", t.Key).element("Value", t.Value).close("Tag");
  b.close("TagSet");
}

}  // namespace

std::string BucketCorsToXml(const BucketCors& cors) {
  XmlBuilder b;
  b.open("CORSConfiguration");
  for (const CorsRule& r : cors.CorsRules) {
    b.open("CORSRule");
    if (!r.ID.empty()) b.element("ID", r.ID);
    for (const auto& v : r.AllowedOrigin) b.element("AllowedOrigin", v);
    for (const auto& v : r.AllowedMethod) b.element("AllowedMethod", v);
    for (const auto& v : r.AllowedHeader) b.element("AllowedHeader", v);
    b.raw("MaxAgeSeconds", std::to_string(r.MaxAgeSeconds));
    for (const auto& v : r.ExposeHeader) b.element("ExposeHeader", v);
    b.close("CORSRule");
  }
  return b.close("CORSConfiguration").str();
}

std::string BucketTaggingToXml(const std::vector<Tag>& tags) {
  XmlBuilder b;
  b.open("Tagging");
  tagSet(b, tags);
  return b.close("Tagging").str();
}

std::string PublicAccessBlockToXml(const PublicAccessBlockConfiguration& c) {
  auto word = [](bool v) { return v ? "true" : "false"; };
  XmlBuilder b;
  return b.open("PublicAccessBlockConfiguration")
      .raw("BlockPublicAcls", word(c.BlockPublicAcls))
      .raw("IgnorePublicAcls", word(c.IgnorePublicAcls))
      .raw("BlockPublicPolicy", word(c.BlockPublicPolicy))
      .raw("RestrictPublicBuckets", word(c.RestrictPublicBuckets))
      .close("PublicAccessBlockConfiguration")
      .str();
}

std::string CustomDomainConfigurationToXml(const CustomDomainConfiguration& c) {
  XmlBuilder b;
  b.open("CustomDomainConfiguration").element("Name", c.Name);
  if (!c.CertificateId.empty()) b.element("CertificateId", c.CertificateId);
  b.element("Certificate", c.Certificate);
  if (!c.CertificateChain.empty()) b.element("CertificateChain", c.CertificateChain);
  return b.element("PrivateKey", c.PrivateKey).close("CustomDomainConfiguration").str();
}

XmlBody ConvertEncryptionConfigurationToXml(const BucketEncryptionConfiguration& c, bool returnMd5, bool) {
  XmlBuilder b;
  b.open("ServerSideEncryptionConfiguration").open("Rule").open("ApplyServerSideEncryptionByDefault");
  b.element("SSEAlgorithm", c.SSEAlgorithm);
  if (!c.KMSMasterKeyID.empty()) b.element("KMSMasterKeyID", c.KMSMasterKeyID);
  if (!c.KMSDataEncryption.empty()) b.element("KMSDataEncryption", c.KMSDataEncryption);
  if (!c.ProjectID.empty()) b.element("ProjectID", c.ProjectID);
  b.close("ApplyServerSideEncryptionByDefault");
  if (c.BucketKeyEnabled) b.raw("BucketKeyEnabled", "true");
  if (c.BucketKeyRotationPeriod != 0) b.raw("BucketKeyRotationPeriod", std::to_string(c.BucketKeyRotationPeriod));
  b.close("Rule").close("ServerSideEncryptionConfiguration");
  return maybeMd5(b.str(), returnMd5);
}

std::string ConventVltRestoreToXml(int days, const std::string& tier) {
  XmlBuilder b;
  b.open("RestoreRequest").raw("Days", std::to_string(days));
  if (tier != "Bulk") b.open("RestoreJob").raw("Tier", tier).close("RestoreJob");
  return b.close("RestoreRequest").str();
}

std::string RestoreRequestToXml(int days, const std::string& tier) {
  XmlBuilder b;
  b.open("RestoreRequest").raw("Days", std::to_string(days)).open("GlacierJobParameters");
  if (!tier.empty()) b.element("Tier", tier);
  return b.close("GlacierJobParameters").close("RestoreRequest").str();
}

XmlBody ConvertCompleteMultipartUploadInputToXml(const std::vector<Part>& parts, bool returnMd5) {
  XmlBuilder b;
  b.open("CompleteMultipartUpload");
  for (const Part& p : parts) {
    b.open("Part").raw("PartNumber", std::to_string(p.PartNumber)).raw("ETag", p.ETag).close("Part");
  }
  return maybeMd5(b.close("CompleteMultipartUpload").str(), returnMd5);
}

XmlBody convertDeleteObjectsToXML(bool quiet, const std::string& encodingType,
                                  const std::vector<ObjectToDelete>& objects) {
  const bool urlEncode = common::ToLower(encodingType) == "url";
  XmlBuilder b;
  b.open("Delete");
  if (quiet) b.raw("Quiet", "true");
  if (!encodingType.empty()) b.element("EncodingType", encodingType);
  for (const ObjectToDelete& o : objects) {
    b.open("Object").element("Key", urlEncode ? UrlEncode(o.Key, false) : o.Key);
    if (!o.VersionId.empty()) b.raw("VersionId", o.VersionId);
    b.close("Object");
  }
  return withDigest(b.close("Delete").str(), false);
}

Result<XmlBody> ConvertObjectTagsToXml(const std::vector<Tag>& tags, bool returnMd5) {
  if (tags.empty()) return FailClient("no tags provided");
  return maybeMd5(BucketTaggingToXml(tags), returnMd5);
}

std::string CreateBucketConfigurationToXml(const std::string& location, bool isVlt) {
  std::string trimmed(common::TrimSpace(location));
  if (trimmed.empty()) return "";
  XmlBuilder b;
  b.open("CreateBucketConfiguration").raw(isVlt ? "Location" : "LocationConstraint", trimmed);
  return b.close("CreateBucketConfiguration").str();
}

std::string StoragePolicyToXml(const std::string& storageClass, bool isVlt) {
  XmlBuilder b;
  if (isVlt) {
    static const char* const kNative[] = {storage_class::kStandard, storage_class::kWarm, storage_class::kCold,
                                          storage_class::kDeepArchive, storage_class::kIntelligentTiering};
    bool known = std::any_of(std::begin(kNative), std::end(kNative), [&](const char* c) { return storageClass == c; });
    return b.raw("StorageClass", known ? storageClass : storage_class::kStandard).str();
  }
  std::string cls = storageClass.empty() ? storage_class::kStandard : transStorageClass(storageClass, false);
  return b.open("StoragePolicy").raw("DefaultStorageClass", cls).close("StoragePolicy").str();
}

}  // namespace orvex::vltclient
