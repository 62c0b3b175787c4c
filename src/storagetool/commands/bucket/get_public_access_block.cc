#include "storagetool/commands/bucket/get_public_access_block.h"

#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> Request(framework::RunContext& ctx, const std::string& bucket) {
  auto r = ctx.client->GetBucketPublicAccessBlock(bucket);
  if (!r) return requestFailed(r.error());
  printField(ctx.console, "Bucket:", "vlt://" + bucket);
  printField(ctx.console, "BlockPublicAcls:", r->BlockPublicAcls ? "true" : "false");
  printField(ctx.console, "IgnorePublicAcls:", r->IgnorePublicAcls ? "true" : "false");
  printField(ctx.console, "BlockPublicPolicy:", r->BlockPublicPolicy ? "true" : "false");
  printField(ctx.console, "RestrictPublicBuckets:", r->RestrictPublicBuckets ? "true" : "false");
  return {};
}

}  // namespace

const framework::CommandSpec kGetPublicAccessBlock =
    BucketOnlySpec("get-public-access-block", "Get the public-access-block of a bucket.", RunBucketOnly<Request>);

}  // namespace orvex::storagetool::commands::bucket
