#include "storagetool/commands/bucket/delete_public_access_block.h"

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> Request(framework::RunContext& ctx, const std::string& bucket) {
  auto r = ctx.client->DeleteBucketPublicAccessBlock(bucket);
  if (!r) return requestFailed(r.error());
  ctx.console.line(assist::TerminalText(
      fmt::format("Delete public-access-block of bucket [{}] successfully, requestId is [{}]", bucket, r->RequestId)));
  return {};
}

}  // namespace

const framework::CommandSpec kDeletePublicAccessBlock =
    BucketOnlySpec("delete-public-access-block", "Delete the public-access-block of a bucket.", RunBucketOnly<Request>);

}  // namespace orvex::storagetool::commands::bucket
