#include "storagetool/commands/bucket/delete_public_access_block.h"

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/command/console.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> Request(vltclient::VltClient& client, const std::string& bucket) {
  auto r = client.DeleteBucketPublicAccessBlock(bucket);
  if (!r) return requestFailed(r.error());
  command::printLine(assist::TerminalText(
      fmt::format("Delete public-access-block of bucket [{}] successfully, requestId is [{}]", bucket, r->RequestId)));
  return {};
}

struct DeletePublicAccessBlockArgs {};

common::Result<> RunDeletePublicAccessBlock(const DeletePublicAccessBlockArgs&, command::RunContext& ctx) {
  return RunOnBucket(ctx, [&ctx](const std::string& bucket) { return Request(*ctx.client, bucket); });
}

}  // namespace

const command::CommandSpec kDeletePublicAccessBlock{
    .word = "delete-public-access-block",
    .description = "Delete the public-access-block of a bucket.",
    .usage = {"cloud_url [options...]"},
    .summary = "Delete the public-access-block of a bucket.",
    // The empty word: the page has always shown two spaces before -config.
    .syntax = {{"Syntax:",
                {"vlt://bucket", "", command::Opt(command::shared::kConfig, "xxx")},
                {&command::shared::kCredentials}}},
    .options = {&command::shared::kCredentials},
    .headlessOptions = true,
    .validateUrl = command::isBareBucketUrl,
    .run = RunDeletePublicAccessBlock,
};

}  // namespace orvex::storagetool::commands::bucket
