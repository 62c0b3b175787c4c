#include "storagetool/commands/bucket/get_bucket_policy_status.h"

#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> Request(vltclient::VltClient& client, const std::string& bucket) {
  auto r = client.GetBucketPolicyPublicStatus(bucket);
  if (!r) return requestFailed(r.error());
  printField("Bucket:", "vlt://" + bucket);
  printField("PolicyStatusIsPublic:", r->IsPublic ? "true" : "false");
  return {};
}

}  // namespace

const command::CommandSpec kGetBucketPolicyStatus =
    BucketOnlySpec("get-bucket-policy-status", "Get the bucket policy public status.", RunBucketOnly<Request>);

}  // namespace orvex::storagetool::commands::bucket
