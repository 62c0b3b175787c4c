/*
 * Declares the command that sets a bucket's public access block and carries it out. The framework
 * puts the typed words into the argument struct, RunOnBucket supplies the bucket name, and Request
 * parses the setting, sends it and prints the request id. The setting is parsed before the client
 * is called, so a malformed one changes nothing on the service.
 */
#include "storagetool/commands/bucket/put_public_access_block.h"

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

struct PutPublicAccessBlockArgs {
  framework::LineWords url;
  std::string configuration;
};

common::Result<> Request(framework::RunContext& ctx, const std::string& typed, const std::string& bucket) {
  auto config = parseBucketPublicAccessBlockConfig(typed);
  // A parse error is marked as invalid arguments, which keeps it apart from a failure of the
  // request, reported through requestFailed below.
  if (!config) return common::Fail(framework::ErrorFailure(common::ErrKind::InvalidArgs, config.error()));
  vltclient::PutBucketPublicAccessBlockInput input;
  // The cast selects the configuration part of the input, so the assignment copies the parsed
  // settings alone. The bucket is not part of it and is set on its own.
  static_cast<vltclient::PublicAccessBlockConfiguration&>(input) = *config;
  input.Bucket = bucket;
  auto r = ctx.client->PutBucketPublicAccessBlock(&input);
  if (!r) return requestFailed(r.error());
  ctx.console.line(assist::TerminalText(
      fmt::format("Set the public-access-block of bucket [{}] successfully, requestId is [{}]", bucket, r->RequestId)));
  return {};
}

common::Result<> RunPutPublicAccessBlock(const PutPublicAccessBlockArgs& args, framework::RunContext& ctx) {
  // RunOnBucket hands its callback nothing but the bucket, so the typed setting and the context
  // reach Request through the capture.
  return RunOnBucket(args.url, ctx, [&](const std::string& bucket) { return Request(ctx, args.configuration, bucket); });
}

// Used twice below: in the syntax line and in the binding to the `configuration` field. It has to
// stay above kPutPublicAccessBlock, since objects in one source file are initialized in the order
// of their definitions.
const framework::OptionSpec kConfiguration{
    .name = "public-access-block-configuration",
    .type = framework::OptionType::Text,
    .help = {{"-public-access-block-configuration=\"BlockPublicAcls=true|false,IgnorePublicAcls=true|false,"
              "BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\"",
              "the bucket block public access you want to set."}},
};

}  // namespace

// The commands of this family take no -payer, so the pages offer none.
const framework::CommandSpec kPutPublicAccessBlock{
    .word = "put-public-access-block",
    .description = "Set the public-access-block of a bucket.",
    .usage = {"cloud_url [options...]"},
    .summary = "Set the public-access-block of a bucket.",
    .syntax = {{"Syntax:",
                {"vlt://bucket",
                 framework::Req(kConfiguration,
                              "\"BlockPublicAcls=true|false,IgnorePublicAcls=true|false,BlockPublicPolicy=true|false,"
                              "RestrictPublicBuckets=true|false\""),
                 framework::Opt(framework::shared::kConfig, "xxx")},
                {&framework::shared::kCredentials}}},
    .options = {framework::On(kConfiguration, &PutPublicAccessBlockArgs::configuration), &framework::shared::kCredentials},
    .validateUrl = framework::isBareBucketUrl,
    .words = framework::UrlIn<&PutPublicAccessBlockArgs::url>(),
    .run = RunPutPublicAccessBlock,
};

}  // namespace orvex::storagetool::commands::bucket
