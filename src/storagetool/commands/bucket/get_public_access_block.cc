#include "storagetool/commands/bucket/get_public_access_block.h"

#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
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

struct GetPublicAccessBlockArgs {};

common::Result<> RunGetPublicAccessBlock(const GetPublicAccessBlockArgs&, command::RunContext& ctx) {
  return RunOnBucket(ctx, [&ctx](const std::string& bucket) { return Request(*ctx.client, bucket); });
}

}  // namespace

const command::CommandSpec kGetPublicAccessBlock{
    .word = "get-public-access-block",
    .description = "Get the public-access-block of a bucket.",
    .usage = {"cloud_url [options...]"},
    .summary = "Get the public-access-block of a bucket.",
    // The empty word: the page has always shown two spaces before -config.
    .syntax = {{"Syntax:",
                {"vlt://bucket", "", command::Opt(command::shared::kConfig, "xxx")},
                {&command::shared::kCredentials}}},
    .options = {&command::shared::kCredentials},
    .headlessOptions = true,
    .validateUrl = command::isBareBucketUrl,
    .run = RunGetPublicAccessBlock,
};

}  // namespace orvex::storagetool::commands::bucket
