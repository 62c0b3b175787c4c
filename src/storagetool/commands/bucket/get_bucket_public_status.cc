#include "storagetool/commands/bucket/get_bucket_public_status.h"

#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> Request(framework::RunContext& ctx, const std::string& bucket) {
  auto r = ctx.client->GetBucketPublicStatus(bucket);
  if (!r) return requestFailed(r.error());
  printField(ctx.console, "Bucket:", "vlt://" + bucket);
  printField(ctx.console, "BucketStatusIsPublic:", r->IsPublic ? "true" : "false");
  return {};
}

}  // namespace

const framework::CommandSpec kGetBucketPublicStatus =
    BucketOnlySpec("get-bucket-public-status", "Get the bucket public status.", RunBucketOnly<Request>);

}  // namespace orvex::storagetool::commands::bucket
