#include "storagetool/commands/bucket/get_bucket_policy_status.h"

#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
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

struct GetBucketPolicyStatusArgs {};

common::Result<> RunGetBucketPolicyStatus(const GetBucketPolicyStatusArgs&, command::RunContext& ctx) {
  return RunOnBucket(ctx, [&ctx](const std::string& bucket) { return Request(*ctx.client, bucket); });
}

}  // namespace

const command::CommandSpec kGetBucketPolicyStatus{
    .word = "get-bucket-policy-status",
    .description = "Get the bucket policy public status.",
    .usage = {"cloud_url [options...]"},
    .summary = "Get the bucket policy public status.",
    // The empty word: the page has always shown two spaces before -config.
    .syntax = {{"Syntax:",
                {"vlt://bucket", "", command::Opt(command::shared::kConfig, "xxx")},
                {&command::shared::kCredentials}}},
    .options = {&command::shared::kCredentials},
    .headlessOptions = true,
    .validateUrl = command::isBareBucketUrl,
    .run = RunGetBucketPolicyStatus,
};

}  // namespace orvex::storagetool::commands::bucket
