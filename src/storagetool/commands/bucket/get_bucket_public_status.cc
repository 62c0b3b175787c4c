#include "storagetool/commands/bucket/get_bucket_public_status.h"

#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> Request(vltclient::VltClient& client, const std::string& bucket) {
  auto r = client.GetBucketPublicStatus(bucket);
  if (!r) return requestFailed(r.error());
  printField("Bucket:", "vlt://" + bucket);
  printField("BucketStatusIsPublic:", r->IsPublic ? "true" : "false");
  return {};
}

}  // namespace

const command::CommandSpec kGetBucketPublicStatus =
    BucketOnlySpec("get-bucket-public-status", "Get the bucket public status.", RunBucketOnly<Request>);

}  // namespace orvex::storagetool::commands::bucket
