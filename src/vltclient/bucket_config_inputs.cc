// Translations of the bucket configuration inputs.
#include "vltclient/bucket_config_inputs.h"

#include "vltclient/digest.h"
#include "vltclient/encoding.h"
#include "vltclient/protocol_tables.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {

namespace {

// Starts a request whose query parameter names the configuration; the caller adds body and
// headers.
TransResult withSubResource(const char* name) {
  TransResult t;
  t.params[name] = "";
  return t;
}

// The body with "Content-SHA256" or "Content-MD5" over exactly its bytes.
void digestedBody(TransResult& t, std::string body, bool sha256) {
  // The digest has to be taken before the move below, which leaves body with unspecified content.
  t.headers[sha256 ? "Content-SHA256" : "Content-MD5"] = {Base64Md5OrSha256(body, sha256)};
  t.body = std::move(body);
}

}  // namespace

// The policy text goes out as given, with no digest header.
TransResult SetBucketPolicyInput::trans(bool) const {
  TransResult t = withSubResource("policy");
  t.body = Policy;
  return t;
}

TransResult SetBucketCorsInput::trans(bool) const {
  TransResult t = withSubResource("cors");
  digestedBody(t, BucketCorsToXml(*this), EnableSha256);
  return t;
}

TransResult SetBucketWebsiteConfigurationInput::trans(bool) const {
  TransResult t = withSubResource("website");
  // Takes only the text of the converted document; no digest header accompanies it.
  t.body = ConvertWebsiteConfigurationToXml(*this, false).data;
  return t;
}

TransResult SetBucketLifecycleConfigurationInput::trans(bool isVlt) const {
  TransResult t = withSubResource("lifecycle");
  // The converter returns the digest together with the text. EnableSha256 must reach both this
  // call and the header choice below, or the header name would not match the algorithm.
  XmlBody b = ConvertLifecycleConfigurationToXml(*this, true, isVlt, EnableSha256);
  t.headers[EnableSha256 ? "Content-SHA256" : "Content-MD5"] = {b.digest};
  t.body = std::move(b.data);
  return t;
}

TransResult SetBucketEncryptionInput::trans(bool isVlt) const {
  TransResult t = withSubResource("encryption");
  t.body = ConvertEncryptionConfigurationToXml(*this, false, isVlt).data;
  return t;
}

TransResult SetBucketTaggingInput::trans(bool) const {
  TransResult t = withSubResource("tagging");
  // An empty tag list still produces a document, and so a digest.
  digestedBody(t, BucketTaggingToXml(Tags), EnableSha256);
  return t;
}

TransResult PutBucketPublicAccessBlockInput::trans(bool) const {
  TransResult t = withSubResource("publicAccessBlock");
  t.body = PublicAccessBlockToXml(*this);
  return t;
}

TransResult SetBucketMirrorBackToSourceInput::trans(bool) const {
  TransResult t = withSubResource("mirrorBackToSource");
  // at() throws if the table has no "json" entry. The header is the same in both dialects.
  t.headers["content-type"] = {std::string(ContentTypesByExtension().at("json"))};
  t.body = Rules;
  return t;
}

// Here the parameter carries the domain itself, untrimmed. With a configuration, its checks run
// before any header or body is set, so a failed translation holds just the parameter and the
// error.
TransResult SetBucketCustomDomainInput::trans(bool) const {
  TransResult t;
  t.params["customdomain"] = CustomDomain;
  if (!CustomDomainConfiguration) return t;
  const auto& c = *CustomDomainConfiguration;
  auto check = [&t](Result<void> r) {
    // Keeps the first failure, so a bad certificate ID is reported ahead of a bad name or size.
    if (!r && !t.error) t.error = r.error();
  };
  // The ID is optional, but when given it must be exactly 16 characters.
  if (!c.CertificateId.empty()) check(validateLength(c.CertificateId.size(), 16, 16, "CERTIFICATE ID SIZE"));
  check(validateLength(c.Name.size(), 3, 63, "Name Length"));
  std::string body = CustomDomainConfigurationToXml(c);
  // Measures the finished XML, markup included, so the certificate text itself has less than 40960
  // bytes available.
  check(validateLength(body.size(), 0, 40960, "XML SIZE"));
  if (t.error) return t;
  t.headers["Content-MD5"] = {Base64Md5(body)};
  t.body = std::move(body);
  return t;
}

}  // namespace orvex::vltclient
