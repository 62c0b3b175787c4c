// What the public-access-block and public status commands share: the
// printed fields, the block's setting value and their declaration's shape.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/framework/declaration.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "vltclient/client.h"
#include "vltclient/model_config.h"

namespace orvex::storagetool::commands::bucket {

// "Label:" and the value on the next line.
void printField(framework::Console& console, std::string_view label, std::string_view value);

// "BlockPublicAcls=true,..." as the four settings; a setting not named stays
// false. Errors: the format message, "Invalid args, the value of %s can only
// set true or false.".
common::Result<vltclient::PublicAccessBlockConfiguration> parseBucketPublicAccessBlockConfig(const std::string& value);

// A command that takes the bucket and the credentials only.
struct BucketOnlyArgs {
  framework::LineWords url;
};
// Sends the request with the run's client and prints on its console.
using BucketOnlyRequest = common::Result<> (*)(framework::RunContext& ctx, const std::string& bucket);

// Runs `Request` on the bucket of the command line (RunOnBucket).
template <BucketOnlyRequest Request>
common::Result<> RunBucketOnly(const BucketOnlyArgs& args, framework::RunContext& ctx) {
  return RunOnBucket(args.url, ctx, [&ctx](const std::string& bucket) { return Request(ctx, bucket); });
}

// The declaration of such a command: `text` is its usage line and summary;
// its page lists the credentials without an "Options:" heading.
framework::CommandSpec BucketOnlySpec(std::string_view word, std::string_view text, framework::CommandRun run);

}  // namespace orvex::storagetool::commands::bucket
