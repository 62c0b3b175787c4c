#include "storagetool/commands/bucket/get_bucket_policy_status.h"

#include "storagetool/framework/url_args.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> RunGetBucketPolicyStatus(const BucketOnlyArgs& args, framework::RunContext& ctx) {
  auto url = framework::UrlOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  ctx.printStart();
  const std::string bucket = url->substr(6);
  auto r = ctx.client->GetBucketPolicyPublicStatus(bucket);
  if (!r) return requestFailed(r.error());
  printField(ctx.console, "Bucket:", "vlt://" + bucket);
  printField(ctx.console, "PolicyStatusIsPublic:", r->IsPublic ? "true" : "false");
  return {};
}

}  // namespace

const framework::CommandSpec kGetBucketPolicyStatus = BucketOnlySpec(
    "get-bucket-policy-status", "Get the bucket policy public status.", RunGetBucketPolicyStatus);

}  // namespace orvex::storagetool::commands::bucket
