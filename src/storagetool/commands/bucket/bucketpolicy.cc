#include "storagetool/commands/bucket/bucketpolicy.h"

#include <cstdio>

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/commands/bucket/bucket_options.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/config_files.h"
#include "storagetool/command/url_args.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using command::RunContext;

struct BucketpolicyArgs {
  command::LineWords url;
  std::string method, localfile;
};

std::unexpected<StepError> failed(const vltclient::Error& e) { return std::unexpected(stepError(e)); }
std::unexpected<StepError> failed(std::string text) { return std::unexpected(stepError(std::move(text))); }

StepResult getBucketPolicy(const RunContext& ctx, const std::string& localfile, const std::string& bucket) {
  auto reply = ctx.client->GetBucketPolicy(bucket, ctx.payerOptions());
  if (!reply) return failed(reply.error());
  // The policy is checked before any file is touched: a reply that is not
  // JSON leaves an existing file as it was and fails the command.
  auto policy = indentJson(reply->Policy);
  if (!policy) {
    command::doLog(command::Level::ERROR, fmt::format("open file [{}] failed, {}", localfile, policy.error().Error()));
    return failed(fmt::format("the policy of bucket [{}] is not a JSON document, {}", bucket, policy.error().Error()));
  }
  if (localfile.empty()) {
    const std::string shown = assist::TerminalLines(*policy);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    return fmt::format("\n Get bucketPolicy succeed, requestId is [{}]", reply->RequestId);
  }
  bool written = false;
  if (auto e = exportText(localfile, *policy, written)) return std::unexpected(*e);
  if (!written) return std::string();
  return fmt::format("Export bucketPolicy to [{}] succeed, requestId is [{}]", localfile, reply->RequestId);
}

StepResult putBucketPolicy(const RunContext& ctx, const std::string& localfile, const std::string& bucket) {
  if (localfile.empty()) return failed("localFile should be set");
  auto text = transferFileToByte(localfile);
  if (!text) return failed(text.error().Error());
  vltclient::SetBucketPolicyInput input;
  input.Bucket = bucket;
  input.Policy = std::move(*text);
  auto reply = ctx.client->SetBucketPolicy(&input, ctx.payerOptions());
  if (!reply) return failed(reply.error());
  return fmt::format("Put bucketPolicy succeed, requestId is [{}]", reply->RequestId);
}

StepResult deleteBucketPolicy(const RunContext& ctx, const std::string& bucket) {
  auto reply = ctx.client->DeleteBucketPolicy(bucket, ctx.payerOptions());
  if (!reply) return failed(reply.error());
  return fmt::format("Delete bucketPolicy succeed, requestId is [{}]", reply->RequestId);
}

common::Result<> RunBucketpolicy(const BucketpolicyArgs& args, RunContext& ctx) {
  return RunBucketMethodSteps(args.url, ctx, args.method,
                              {[&ctx, &args](const std::string& b) { return getBucketPolicy(ctx, args.localfile, b); },
                               [&ctx, &args](const std::string& b) { return putBucketPolicy(ctx, args.localfile, b); },
                               [&ctx](const std::string& b) { return deleteBucketPolicy(ctx, b); }},
                              false);
}

const command::OptionSpec kLocalfile{
    .name = "localfile",
    .type = command::OptionType::Text,
    .help = {{"-localfile=xxx",
              "the policy json file which you want to get or put, only support when method is get or put"}},
};

}  // namespace

// The usage page has always shown this command without a description.
const command::CommandSpec kBucketpolicy{
    .word = "bucketpolicy",
    .usage = {"cloud_url [options...]"},
    .summary = "get, put or delete bucket policy",
    .syntax = {{"Syntax:",
                {"vlt://bucket", command::Req(kRuleMethod, "xxx"), command::Opt(kLocalfile, "xxx"),
                 command::Opt(command::shared::kConfig, "xxx")},
                {&command::shared::kCredentials, &command::shared::kPayer}}},
    .options = {command::On(kRuleMethod, &BucketpolicyArgs::method),
                command::On(kLocalfile, &BucketpolicyArgs::localfile), &command::shared::kCredentials,
                &command::shared::kPayer},
    .validateUrl = command::isBareBucketUrl,
    .words = command::UrlIn<&BucketpolicyArgs::url>(),
    .run = RunBucketpolicy,
};

}  // namespace orvex::storagetool::commands::bucket
