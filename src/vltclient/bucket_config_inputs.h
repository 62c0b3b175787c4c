// Input records of the bucket configuration operations.
#pragma once

#include <optional>
#include <string>

#include "vltclient/model_config.h"
#include "vltclient/model_lifecycle.h"
#include "vltclient/model_website.h"
#include "vltclient/trans.h"

namespace orvex::vltclient {

// As in the other inputs here, trans does not read Bucket; the client method passes it separately
// as the request's bucket.
struct SetBucketPolicyInput : ISerializable {
  std::string Bucket;
  std::string Policy;  // a JSON document, sent unchanged
  TransResult trans(bool isVlt) const override;
};

// The rules come from the BucketCors base, which is turned into the XML body.
struct SetBucketCorsInput : ISerializable, BucketCors {
  std::string Bucket;
  bool EnableSha256 = false;  // digest header "Content-SHA256" instead of "Content-MD5"
  TransResult trans(bool isVlt) const override;
};

// Has no digest switch, because its translation sends no digest header.
struct SetBucketWebsiteConfigurationInput : ISerializable, BucketWebsiteConfiguration {
  std::string Bucket;
  TransResult trans(bool isVlt) const override;
};

struct SetBucketLifecycleConfigurationInput : ISerializable, BucketLifecycleConfiguration {
  std::string Bucket;
  // Selects both the algorithm and the header name, as for the CORS input.
  bool EnableSha256 = false;
  TransResult trans(bool isVlt) const override;
};

struct SetBucketEncryptionInput : ISerializable, BucketEncryptionConfiguration {
  std::string Bucket;
  TransResult trans(bool isVlt) const override;
};

// The digest covers the tag document even when Tags is empty.
struct SetBucketTaggingInput : ISerializable, BucketTagging {
  std::string Bucket;
  bool EnableSha256 = false;
  TransResult trans(bool isVlt) const override;
};

struct PutBucketPublicAccessBlockInput : ISerializable, PublicAccessBlockConfiguration {
  std::string Bucket;
  TransResult trans(bool isVlt) const override;
};

struct SetBucketMirrorBackToSourceInput : ISerializable {
  std::string Bucket;
  std::string Rules;  // a JSON document, sent unchanged
  TransResult trans(bool isVlt) const override;
};

// Unlike the other inputs, this one is checked during translation, and a failure is returned in
// TransResult::error.
struct SetBucketCustomDomainInput : ISerializable {
  std::string Bucket;
  // Sent as the value of the "customdomain" parameter, exactly as given.
  std::string CustomDomain;
  // The domain's certificate; none sends the domain alone.
  std::optional<vltclient::CustomDomainConfiguration> CustomDomainConfiguration;
  TransResult trans(bool isVlt) const override;
};

// Not an ISerializable: DeleteBucketCustomDomain builds the query parameter from CustomDomain
// itself.
struct DeleteBucketCustomDomainInput {
  std::string Bucket;
  std::string CustomDomain;
};

}  // namespace orvex::vltclient
