#include "storagetool/commands/bucket/get_public_access_block.h"

#include "storagetool/command/client_setup.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> Request(command::Invocation&, const std::string& bucket) {
  auto r = command::vltClient()->GetBucketPublicAccessBlock(bucket);
  if (!r) return requestFailed(r.error());
  printField("Bucket:", "vlt://" + bucket);
  printField("BlockPublicAcls:", r->BlockPublicAcls ? "true" : "false");
  printField("IgnorePublicAcls:", r->IgnorePublicAcls ? "true" : "false");
  printField("BlockPublicPolicy:", r->BlockPublicPolicy ? "true" : "false");
  printField("RestrictPublicBuckets:", r->RestrictPublicBuckets ? "true" : "false");
  return {};
}

common::Result<> RunGetPublicAccessBlock(command::Invocation& in) { return RunOnBucket(in, Request); }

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
