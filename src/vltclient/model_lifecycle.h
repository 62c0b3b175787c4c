// The lifecycle rules of a bucket (document "LifecycleConfiguration").
#pragma once

#include <string>
#include <vector>

#include "vltclient/model_base.h"
#include "vltclient/model_config.h"

namespace orvex::vltclient {

using RuleStatusType = std::string;  // "Enabled" or "Disabled"

struct Transition {
  TimePoint Date;
  int Days = 0;
  std::string StorageClass;
};

struct Expiration {
  TimePoint Date;
  int Days = 0;
  std::string ExpiredObjectDeleteMarker;
};

struct NoncurrentVersionTransition {
  int NoncurrentDays = 0;
  std::string StorageClass;
};

struct NoncurrentVersionExpiration {
  int NoncurrentDays = 0;
};

struct AbortIncompleteMultipartUpload {
  int DaysAfterInitiation = 0;
};

// Which objects a rule covers beside its plain prefix: a prefix and tags.
struct LifecycleFilter {
  std::string Prefix;
  std::vector<Tag> Tags;
};

struct LifecycleRule {
  std::string ID;
  std::string Prefix;
  RuleStatusType Status;
  std::vector<Transition> Transitions;
  vltclient::Expiration Expiration;
  std::vector<NoncurrentVersionTransition> NoncurrentVersionTransitions;
  vltclient::NoncurrentVersionExpiration NoncurrentVersionExpiration;
  vltclient::AbortIncompleteMultipartUpload AbortIncompleteMultipartUpload;
  LifecycleFilter Filter;
};

struct BucketLifecycleConfiguration {
  std::vector<LifecycleRule> LifecycleRules;
};

}  // namespace orvex::vltclient
