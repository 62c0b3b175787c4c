// The static website configuration of a bucket (document "WebsiteConfiguration").
#pragma once

#include <string>
#include <vector>

namespace orvex::vltclient {

using ProtocolType = std::string;  // "http" or "https"

struct RedirectAllRequestsTo {
  ProtocolType Protocol;
  std::string HostName;
};

struct IndexDocument {
  std::string Suffix;
};

struct ErrorDocument {
  std::string Key;
};

struct Condition {
  std::string KeyPrefixEquals;
  std::string HttpErrorCodeReturnedEquals;
};

struct Redirect {
  ProtocolType Protocol;
  std::string HostName;
  std::string ReplaceKeyPrefixWith;
  std::string ReplaceKeyWith;
  std::string HttpRedirectCode;
};

struct RoutingRule {
  vltclient::Condition Condition;
  vltclient::Redirect Redirect;
};

struct BucketWebsiteConfiguration {
  vltclient::RedirectAllRequestsTo RedirectAllRequestsTo;
  vltclient::IndexDocument IndexDocument;
  vltclient::ErrorDocument ErrorDocument;
  std::vector<RoutingRule> RoutingRules;
};

}  // namespace orvex::vltclient
