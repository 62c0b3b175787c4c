/*
 * Gets, puts or deletes the policy of a bucket, as the -method option says. The run function
 * passes one step per method to RunBucketMethodSteps, and each step makes one client call and
 * returns a line to report or an error. A get indents the policy and prints it or exports it to
 * the local file; a put reads that file and sends its bytes; a delete ignores it.
 */
#include "storagetool/commands/bucket/bucketpolicy.h"

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/bucket/bucket_options.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/config_files.h"
#include "storagetool/framework/url_args.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using framework::RunContext;

// localfile stays empty when the option is not given: get then prints to the console, and put
// refuses to run.
struct BucketpolicyArgs {
  framework::LineWords url;
  std::string method, localfile;
};

// Two overloads that wrap a service error or a plain text as a StepError, so a step can return
// either in one line.
std::unexpected<StepError> failed(const vltclient::Error& e) { return std::unexpected(stepError(e)); }
std::unexpected<StepError> failed(std::string text) { return std::unexpected(stepError(std::move(text))); }

StepResult getBucketPolicy(const RunContext& ctx, const std::string& localfile, const std::string& bucket) {
  auto reply = ctx.client->GetBucketPolicy(bucket, ctx.payerOptions());
  if (!reply) return failed(reply.error());
  // The policy is checked before any file is touched: a reply that is not
  // JSON leaves an existing file as it was and fails the command.
  auto policy = indentJson(reply->Policy);
  if (!policy) {
    framework::doLog(framework::Level::ERROR, fmt::format("open file [{}] failed, {}", localfile, policy.error().Error()));
    return failed(framework::texts::PolicyNotJson(bucket, policy.error().Error()));
  }
  // Without a local file the policy goes to the console, and the result line starts with a line
  // break to set it apart from the JSON.
  if (localfile.empty()) {
    ctx.console.write(assist::TerminalLines(*policy));
    return fmt::format("\n Get bucketPolicy succeed, requestId is [{}]", reply->RequestId);
  }
  // exportText reports through written whether the file was replaced. No error and no write gives
  // an empty result, so that the command does not claim an export that did not happen.
  bool written = false;
  if (auto e = exportText(ctx, localfile, *policy, written)) return std::unexpected(*e);
  if (!written) return std::string();
  return fmt::format("Export bucketPolicy to [{}] succeed, requestId is [{}]", localfile, reply->RequestId);
}

StepResult putBucketPolicy(const RunContext& ctx, const std::string& localfile, const std::string& bucket) {
  // Checked first, so the user is told of the missing option and not of an unreadable file with an
  // empty name.
  if (localfile.empty()) return failed(std::string(framework::texts::kLocalFileNotSet));
  // A missing or empty file is an error here, before a request is made. The text is sent as read:
  // unlike get, put does not check that it is JSON.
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
  // Steps go by position: get, put, delete. The lambdas borrow ctx and args, which live until this
  // call returns.
  return RunBucketMethodSteps(args.url, ctx, args.method,
                              {[&ctx, &args](const std::string& b) { return getBucketPolicy(ctx, args.localfile, b); },
                               [&ctx, &args](const std::string& b) { return putBucketPolicy(ctx, args.localfile, b); },
                               [&ctx](const std::string& b) { return deleteBucketPolicy(ctx, b); }},
                              false);
}

const framework::OptionSpec kLocalfile{
    .name = "localfile",
    .type = framework::OptionType::Text,
    .help = {{"-localfile=xxx",
              "the policy json file which you want to get or put, only support when method is get or put"}},
};

}  // namespace

// The usage page has always shown this command without a description.
const framework::CommandSpec kBucketpolicy{
    .word = "bucketpolicy",
    .usage = {"cloud_url [options...]"},
    .summary = "get, put or delete bucket policy",
    .syntax = {{"Syntax:",
                {"vlt://bucket", framework::Req(kRuleMethod, "xxx"), framework::Opt(kLocalfile, "xxx"),
                 framework::Opt(framework::shared::kConfig, "xxx")},
                {&framework::shared::kCredentials, &framework::shared::kPayer}}},
    .options = {framework::On(kRuleMethod, &BucketpolicyArgs::method),
                framework::On(kLocalfile, &BucketpolicyArgs::localfile), &framework::shared::kCredentials,
                &framework::shared::kPayer},
    .validateUrl = framework::isBareBucketUrl,
    .words = framework::UrlIn<&BucketpolicyArgs::url>(),
    .run = RunBucketpolicy,
};

}  // namespace orvex::storagetool::commands::bucket
