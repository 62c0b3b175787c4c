#include "storagetool/commands/bucket/put_public_access_block.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/console.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/public_access.h"

namespace orvex::storagetool::commands::bucket {
namespace {

struct PutPublicAccessBlockArgs {
  command::LineWords url;
  std::string configuration;
};

common::Result<> Request(vltclient::VltClient& client, const std::string& typed, const std::string& bucket) {
  auto config = parseBucketPublicAccessBlockConfig(typed);
  if (!config) {
    command::printError(config.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  vltclient::PutBucketPublicAccessBlockInput input;
  static_cast<vltclient::PublicAccessBlockConfiguration&>(input) = *config;
  input.Bucket = bucket;
  auto r = client.PutBucketPublicAccessBlock(&input);
  if (!r) return requestFailed(r.error());
  command::printLine(assist::TerminalText(
      fmt::format("Set the public-access-block of bucket [{}] successfully, requestId is [{}]", bucket, r->RequestId)));
  return {};
}

common::Result<> RunPutPublicAccessBlock(const PutPublicAccessBlockArgs& args, command::RunContext& ctx) {
  return RunOnBucket(args.url, ctx, [&](const std::string& bucket) { return Request(*ctx.client, args.configuration, bucket); });
}

const command::OptionSpec kConfiguration{
    .name = "public-access-block-configuration",
    .type = command::OptionType::Text,
    .help = {{"-public-access-block-configuration=\"BlockPublicAcls=true|false,IgnorePublicAcls=true|false,"
              "BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\"",
              "the bucket block public access you want to set."}},
};

}  // namespace

// The commands of this family take no -payer, so the pages offer none.
const command::CommandSpec kPutPublicAccessBlock{
    .word = "put-public-access-block",
    .description = "Set the public-access-block of a bucket.",
    .usage = {"cloud_url [options...]"},
    .summary = "Set the public-access-block of a bucket.",
    .syntax = {{"Syntax:",
                {"vlt://bucket",
                 command::Req(kConfiguration,
                              "\"BlockPublicAcls=true|false,IgnorePublicAcls=true|false,BlockPublicPolicy=true|false,"
                              "RestrictPublicBuckets=true|false\""),
                 command::Opt(command::shared::kConfig, "xxx")},
                {&command::shared::kCredentials}}},
    .options = {command::On(kConfiguration, &PutPublicAccessBlockArgs::configuration), &command::shared::kCredentials},
    .validateUrl = command::isBareBucketUrl,
    .words = command::UrlIn<&PutPublicAccessBlockArgs::url>(),
    .run = RunPutPublicAccessBlock,
};

}  // namespace orvex::storagetool::commands::bucket
