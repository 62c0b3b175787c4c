#include "storagetool/commands/bucket/get_bucket_policy_status.h"

#include "storagetool/command/url_args.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> RunGetBucketPolicyStatus(const BucketOnlyArgs& args, command::RunContext& ctx) {
  auto url = command::UrlOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  ctx.printStart();
  const std::string bucket = url->substr(6);
  auto r = ctx.client->GetBucketPolicyPublicStatus(bucket);
  // A service failure ends the run with no named error (exit code -1), a
  // kind the failures with text do not have yet: printed here.
  if (!r) return requestFailed(r.error());
  printField(ctx.console, "Bucket:", "vlt://" + bucket);
  printField(ctx.console, "PolicyStatusIsPublic:", r->IsPublic ? "true" : "false");
  return {};
}

}  // namespace

const command::CommandSpec kGetBucketPolicyStatus = BucketOnlySpec(
    "get-bucket-policy-status", "Get the bucket policy public status.", RunGetBucketPolicyStatus);

}  // namespace orvex::storagetool::commands::bucket
