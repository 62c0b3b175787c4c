#include "storagetool/commands/bucket/bucket_tagging.h"

#include <fmt/format.h>

#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/tag_option.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/commands/bucket/method_steps.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using command::Invocation;
using command::Level;

void logFailure(std::string_view step, const std::string& bucket, const std::string& error) {
  command::doLog(Level::ERROR, fmt::format("{} tagging failed for bucket [{}], error: [{}]", step, bucket, error));
}

StepResult getTags(Invocation& in, const std::string& bucket) {
  auto r = command::vltClient()->GetBucketTagging(bucket, in.command.payerOptions());
  if (!r) {
    logFailure("get", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  if (!r->Tags.empty()) command::printObjectTaggingListResult(r->Tags);
  return fmt::format("Get tagging succeed for bucket [{}], requestId is [{}], count is [{}]", bucket, r->RequestId,
                     r->Tags.size());
}

StepResult putTags(Invocation& in, const std::string& bucket) {
  auto tags = command::checkVltTaggingParamter(in.options.Texts("tag"));
  if (!tags) {
    logFailure("put", bucket, tags.error().Error());
    return std::unexpected(stepError(tags.error().Error()));
  }
  vltclient::SetBucketTaggingInput input;
  input.Bucket = bucket;
  input.Tags = std::move(*tags);
  auto r = command::vltClient()->SetBucketTagging(&input, in.command.payerOptions());
  if (!r) {
    logFailure("put", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  return fmt::format("Put tagging succeed for bucket [{}], requestId is [{}]", bucket, r->RequestId);
}

StepResult deleteTags(Invocation& in, const std::string& bucket) {
  auto r = command::vltClient()->DeleteBucketTagging(bucket, in.command.payerOptions());
  if (!r) {
    logFailure("delete", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  return fmt::format("Delete tagging succeed for bucket [{}], requestId is [{}]", bucket, r->RequestId);
}

common::Result<> RunBucketTagging(Invocation& in) {
  return RunMethodSteps(in, {[&in](const std::string& b) { return getTags(in, b); },
                             [&in](const std::string& b) { return putTags(in, b); },
                             [&in](const std::string& b) { return deleteTags(in, b); }});
}

const command::OptionSpec kMethod{
    .name = "method",
    .type = command::OptionType::Text,
    .help = {{"-method", "the method of http, get or put or delete"}},
};
const command::OptionSpec kTag{
    .name = "tag",
    .type = command::OptionType::Texts,
    .help = {{"-tag=xxx", "the tags of the bucket, eg: -tag key1=value1 -tag key2=value2"}},
};

}  // namespace

const command::CommandSpec kBucketTagging{
    .word = "bucket-tagging",
    .description = "set, get, or delete the tagging of a bucket",
    .usage = {"cloud_url [options...]"},
    .summary = "set, get, or delete the tagging of a bucket",
    .syntax = {{"Syntax:",
                {"vlt://bucket", command::Req(kMethod, "xxx"), command::Opt(kTag, "xxx"),
                 command::Opt(command::shared::kConfig, "xxx")},
                {&command::shared::kCredentials, &command::shared::kPayer}}},
    .options = {&kMethod, &kTag, &command::shared::kCredentials, &command::shared::kPayer},
    .run = RunBucketTagging,
};

}  // namespace orvex::storagetool::commands::bucket
