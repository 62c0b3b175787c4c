#include "storagetool/commands/bucket/get_public_access_block.h"

#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> Request(vltclient::VltClient& client, const std::string& bucket) {
  auto r = client.GetBucketPublicAccessBlock(bucket);
  if (!r) return requestFailed(r.error());
  printField("Bucket:", "vlt://" + bucket);
  printField("BlockPublicAcls:", r->BlockPublicAcls ? "true" : "false");
  printField("IgnorePublicAcls:", r->IgnorePublicAcls ? "true" : "false");
  printField("BlockPublicPolicy:", r->BlockPublicPolicy ? "true" : "false");
  printField("RestrictPublicBuckets:", r->RestrictPublicBuckets ? "true" : "false");
  return {};
}

}  // namespace

const command::CommandSpec kGetPublicAccessBlock =
    BucketOnlySpec("get-public-access-block", "Get the public-access-block of a bucket.", RunBucketOnly<Request>);

}  // namespace orvex::storagetool::commands::bucket
