#include "storagetool/commands/bucket/get_bucket_public_status.h"

#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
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

struct GetBucketPublicStatusArgs {};

common::Result<> RunGetBucketPublicStatus(const GetBucketPublicStatusArgs&, command::RunContext& ctx) {
  return RunOnBucket(ctx, [&ctx](const std::string& bucket) { return Request(*ctx.client, bucket); });
}

}  // namespace

const command::CommandSpec kGetBucketPublicStatus{
    .word = "get-bucket-public-status",
    .description = "Get the bucket public status.",
    .usage = {"cloud_url [options...]"},
    .summary = "Get the bucket public status.",
    // The empty word: the page has always shown two spaces before -config.
    .syntax = {{"Syntax:",
                {"vlt://bucket", "", command::Opt(command::shared::kConfig, "xxx")},
                {&command::shared::kCredentials}}},
    .options = {&command::shared::kCredentials},
    .headlessOptions = true,
    .validateUrl = command::isBareBucketUrl,
    .run = RunGetBucketPublicStatus,
};

}  // namespace orvex::storagetool::commands::bucket
