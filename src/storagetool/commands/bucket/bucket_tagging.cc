/*
 * Reads, replaces or removes the tags of a bucket, as the -method option says. The command spec at
 * the end binds the typed words and options to an argument struct and names the run function,
 * which passes three steps to RunMethodSteps. A step makes one client call and returns either the
 * line to report or an error, which it has also logged.
 */
#include "storagetool/commands/bucket/bucket_tagging.h"

#include <fmt/format.h>

#include "storagetool/framework/console.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/tag_option.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/bucket/method_steps.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using framework::Level;
using framework::RunContext;

// Filled from the command line through the member pointers in kBucketTagging; tags is read by the
// put step alone.
struct BucketTaggingArgs {
  framework::LineWords url;
  std::string method;
  std::vector<std::string> tags;
};

void logFailure(std::string_view step, const std::string& bucket, const std::string& error) {
  framework::doLog(Level::ERROR, fmt::format("{} tagging failed for bucket [{}], error: [{}]", step, bucket, error));
}

// A bucket whose reply holds no tags is a success here: no list is printed and the returned line
// says count is [0].
StepResult getTags(const RunContext& ctx, const std::string& bucket) {
  auto r = ctx.client->GetBucketTagging(bucket, ctx.payerOptions());
  if (!r) {
    logFailure("get", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  if (!r->Tags.empty()) framework::printObjectTaggingListResult(ctx.console, r->Tags);
  return fmt::format("Get tagging succeed for bucket [{}], requestId is [{}], count is [{}]", bucket, r->RequestId,
                     r->Tags.size());
}

StepResult putTags(const RunContext& ctx, const std::vector<std::string>& typed, const std::string& bucket) {
  // The typed tags are parsed before the request is built, so a malformed one fails the step
  // without a call to the service.
  auto tags = framework::checkVltTaggingParamter(typed);
  if (!tags) {
    logFailure("put", bucket, tags.error().Error());
    return std::unexpected(stepError(tags.error().Error()));
  }
  vltclient::SetBucketTaggingInput input;
  input.Bucket = bucket;
  // Moves the parsed tags out; the error branch above has already returned, so tags holds a value
  // here.
  input.Tags = std::move(*tags);
  auto r = ctx.client->SetBucketTagging(&input, ctx.payerOptions());
  if (!r) {
    logFailure("put", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  return fmt::format("Put tagging succeed for bucket [{}], requestId is [{}]", bucket, r->RequestId);
}

StepResult deleteTags(const RunContext& ctx, const std::string& bucket) {
  auto r = ctx.client->DeleteBucketTagging(bucket, ctx.payerOptions());
  if (!r) {
    logFailure("delete", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  return fmt::format("Delete tagging succeed for bucket [{}], requestId is [{}]", bucket, r->RequestId);
}

common::Result<> RunBucketTagging(const BucketTaggingArgs& args, RunContext& ctx) {
  // The steps go by position: get, put, delete. Swapping two would compile, since they share one
  // signature, and run the wrong call. They borrow ctx and args, so they must not be kept past
  // this call.
  return RunMethodSteps(args.url, ctx, args.method,
                        {[&ctx](const std::string& b) { return getTags(ctx, b); },
                         [&ctx, &args](const std::string& b) { return putTags(ctx, args.tags, b); },
                         [&ctx](const std::string& b) { return deleteTags(ctx, b); }});
}

const framework::OptionSpec kMethod{
    .name = "method",
    .type = framework::OptionType::Text,
    .help = {{"-method", "the method of http, get or put or delete"}},
};
// Repeatable: -tag a=1 -tag b=2 gives two entries in BucketTaggingArgs::tags.
const framework::OptionSpec kTag{
    .name = "tag",
    .type = framework::OptionType::Texts,
    .help = {{"-tag=xxx", "the tags of the bucket, eg: -tag key1=value1 -tag key2=value2"}},
};

}  // namespace

const framework::CommandSpec kBucketTagging{
    .word = "bucket-tagging",
    .description = "set, get, or delete the tagging of a bucket",
    .usage = {"cloud_url [options...]"},
    .summary = "set, get, or delete the tagging of a bucket",
    .syntax = {{"Syntax:",
                {"vlt://bucket", framework::Req(kMethod, "xxx"), framework::Opt(kTag, "xxx"),
                 framework::Opt(framework::shared::kConfig, "xxx")},
                {&framework::shared::kCredentials, &framework::shared::kPayer}}},
    .options = {framework::On(kMethod, &BucketTaggingArgs::method), framework::On(kTag, &BucketTaggingArgs::tags),
                &framework::shared::kCredentials, &framework::shared::kPayer},
    .words = framework::UrlIn<&BucketTaggingArgs::url>(),
    .run = RunBucketTagging,
};

}  // namespace orvex::storagetool::commands::bucket
