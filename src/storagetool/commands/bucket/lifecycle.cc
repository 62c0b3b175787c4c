#include "storagetool/commands/bucket/lifecycle.h"

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/bucket/bucket_options.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "storagetool/commands/bucket/config_files.h"
#include "storagetool/commands/bucket/lifecycle_rules.h"
#include "storagetool/framework/url_args.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using framework::Level;
using framework::RunContext;

struct LifecycleArgs {
  framework::LineWords url;
  std::string method, localfile;
};

StepResult getLifecycles(const RunContext& ctx, const std::string& localfile, const std::string& bucket) {
  auto reply = ctx.client->GetBucketLifecycleConfiguration(bucket, ctx.payerOptions());
  if (!reply) return std::unexpected(stepError(reply.error()));
  const std::string rules = lifecycleRulesToJson(reply->LifecycleRules);
  if (localfile.empty()) {
    ctx.console.write(assist::TerminalLines(rules));
    return fmt::format("\nGet lifecycle rules succeed, requestId is [{}]", reply->RequestId);
  }
  bool written = false;
  if (auto e = exportText(ctx, localfile, rules, written)) return std::unexpected(*e);
  if (!written) return std::string();
  return fmt::format("Export lifecycle rules to [{}] succeed, requestId is [{}]", localfile, reply->RequestId);
}

StepResult putLifecycle(const RunContext& ctx, const std::string& localfile, const std::string& bucket) {
  if (localfile.empty()) return std::unexpected(stepError(std::string(framework::texts::kLocalFileNotSet)));
  auto text = transferFileToByte(localfile);
  if (!text) return std::unexpected(stepError(text.error().Error()));
  auto rules = lifecycleRulesFromJson(*text);
  if (!rules) {
    framework::doLog(Level::ERROR,
                   fmt::format("the lifecycle rules format of {} is abnormal, {}", localfile, rules.error().Error()));
    return std::unexpected(stepError(framework::texts::LifecycleRulesAbnormal(localfile)));
  }
  vltclient::SetBucketLifecycleConfigurationInput input;
  input.Bucket = bucket;
  input.LifecycleRules = std::move(*rules);
  auto reply = ctx.client->SetBucketLifecycleConfiguration(&input, ctx.payerOptions());
  if (!reply) {
    framework::doLog(Level::ERROR, fmt::format("set bucket lifecycle failed, {}", reply.error().Message()));
    return std::unexpected(stepError(reply.error()));
  }
  return fmt::format("Put lifecycle rules succeed, requestId is [{}]", reply->RequestId);
}

StepResult deleteLifecycles(const RunContext& ctx, const std::string& bucket) {
  auto reply = ctx.client->DeleteBucketLifecycleConfiguration(bucket, ctx.payerOptions());
  if (!reply) return std::unexpected(stepError(reply.error()));
  return fmt::format("Delete lifecycle rules succeed, requestId is [{}]", reply->RequestId);
}

common::Result<> RunLifecycle(const LifecycleArgs& args, RunContext& ctx) {
  return RunBucketMethodSteps(args.url, ctx, args.method,
                              {[&ctx, &args](const std::string& b) { return getLifecycles(ctx, args.localfile, b); },
                               [&ctx, &args](const std::string& b) { return putLifecycle(ctx, args.localfile, b); },
                               [&ctx](const std::string& b) { return deleteLifecycles(ctx, b); }},
                              true);
}

const framework::OptionSpec kLocalfile{
    .name = "localfile",
    .type = framework::OptionType::Text,
    .help = {{"-localfile=xxx",
              "the lifecycle rules json file which you want to get or put, only support when method is get or put"}},
};

}  // namespace

// The usage page has always shown this command without a description.
const framework::CommandSpec kLifecycle{
    .word = "lifecycle",
    .usage = {"cloud_url [options...]"},
    .summary = "get, put or delete bucket lifecycle rules.",
    .syntax = {{"Syntax:",
                {"vlt://bucket", framework::Req(kRuleMethod, "xxx"), framework::Opt(kLocalfile, "xxx"),
                 framework::Opt(framework::shared::kConfig, "xxx")},
                {&framework::shared::kCredentials, &framework::shared::kPayer}}},
    .options = {framework::On(kRuleMethod, &LifecycleArgs::method), framework::On(kLocalfile, &LifecycleArgs::localfile),
                &framework::shared::kCredentials, &framework::shared::kPayer},
    .validateUrl = framework::isBareBucketUrl,
    .words = framework::UrlIn<&LifecycleArgs::url>(),
    .run = RunLifecycle,
};

}  // namespace orvex::storagetool::commands::bucket
