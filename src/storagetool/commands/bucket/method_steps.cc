/*
 * Carries a bucket settings command from its URL to its final error. Two entry points differ in
 * how they check the URL and then share one path: the method picks a step, the step runs on the
 * bucket, and its text is printed or its failure turned into the run's error. Commands with a
 * single request use the bare-bucket runner directly.
 */
#include "storagetool/commands/bucket/method_steps.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/commands/bucket/config_files.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using common::ErrKind;
namespace texts = framework::texts;

// Puts `before`, which brings its own line break, ahead of the general line, so an unknown method
// gives two lines: the one naming it and the "Invalid args" one.
std::unexpected<common::CliErrorType> invalidArgs(std::string before = {}) {
  return assist::FailWith(ErrKind::InvalidArgs, before + texts::Error(texts::kInvalidArgs));
}

// The step `method` names. An unknown method or payer is an invalid
// argument; the payer's refusal comes first.
common::Result<const Step*> chosenStep(const framework::RunContext& ctx, const std::string& method,
                                       const MethodSteps& steps) {
  // An unknown method's line comes before the invalid-args line.
  const auto m = framework::MethodOf(method);
  if (!m) return invalidArgs(m.error().Error() + "\n");
  // An empty method gets past MethodOf, and without this check it would fall through to the remove
  // step below. There is no value to name, so only the general line is given.
  if (m->empty()) return invalidArgs();
  // Only the refusal matters here; the converted payer is dropped. An empty payer passes.
  if (auto payer = framework::RequestPayerOf(ctx.payer); !payer) return invalidArgs(payer.error().Error() + "\n");
  // Whatever is neither get nor put selects remove, which relies on the checks above having let
  // through nothing but delete. The pointer refers into the caller's `steps`, which must outlive
  // it.
  return *m == "get" ? &steps.get : *m == "put" ? &steps.put : &steps.remove;
}

// Runs the step `method` names on `bucket`; an empty text is printed only
// when `printsEmptyText`.
common::Result<> runChosenStep(const framework::RunContext& ctx, const std::string& method, const MethodSteps& steps,
                               const std::string& bucket, bool printsEmptyText) {
  auto step = chosenStep(ctx, method, steps);
  if (!step) return common::Fail(step.error());
  // The first star unwraps the result, the second follows the pointer to the step. An empty
  // std::function would throw here, so each command has to fill in all three steps.
  StepResult done = (**step)(bucket);
  if (!done) return common::Fail(StepFailure(done.error()));
  // A step's text holds what the service answered (its request id at least).
  if (!done->empty() || printsEmptyText) ctx.console.line(assist::TerminalLine(*done));
  return {};
}

}  // namespace

common::Result<> RunOnBucket(const framework::LineWords& words, framework::RunContext& ctx, const BucketRequest& request) {
  auto url = framework::UrlOf(words, ctx);
  if (!url) return common::Fail(url.error());
  ctx.printStart();
  return request(url->substr(6));
}

common::Result<> requestFailed(const vltclient::Error& e) {
  return common::Fail(framework::ServiceFailure(ErrKind::Failed, e));
}

StepError stepError(std::string text) { return StepError{std::move(text), nullptr}; }
// Keeps the whole error beside its message, because StepFailure builds its lines from the service
// error; a null `service` marks a plain text failure.
StepError stepError(const vltclient::Error& error) {
  return StepError{error.Message(), std::make_shared<const vltclient::Error>(error)};
}

common::CliErrorType StepFailure(const StepError& error) {
  if (error.service) return framework::ServiceFailure(ErrKind::Failed, *error.service);
  // The "Error: " prefix is added here, so steps give their text without it: "the cname is not
  // specified" ends as "Error: the cname is not specified".
  return assist::Failure(ErrKind::Failed, texts::Error(assist::TerminalText(error.text)));
}

common::Result<> RunMethodSteps(const framework::LineWords& words, framework::RunContext& ctx, const std::string& method,
                                const MethodSteps& steps) {
  // These commands take any bucket URL: its faults keep no name (exit -1).
  auto url = framework::CheckedUrl(words, ctx);
  if (!url) return common::Fail(framework::ErrorFailure(ErrKind::Failed, url.error()));
  auto parts = framework::splitCloudUrl(*url);
  if (!parts) return common::Fail(framework::ErrorFailure(ErrKind::Failed, parts.error()));
  ctx.printStart();
  return runChosenStep(ctx, method, steps, parts->bucket, true);
}

common::Result<> RunBucketMethodSteps(const framework::LineWords& words, framework::RunContext& ctx, const std::string& method, const MethodSteps& steps,
                                      bool printsEmptyText) {
  // Capturing by reference works because RunOnBucket calls the request before it returns; a
  // request kept for later would refer to dead arguments.
  return RunOnBucket(words, ctx, [&ctx, &method, &steps, printsEmptyText](const std::string& bucket) {
    return runChosenStep(ctx, method, steps, bucket, printsEmptyText);
  });
}

// `written` is set on every path, so the caller's starting value does not matter. No error with
// `written` false means the old file was kept, and a step can then return an empty text.
std::optional<StepError> exportText(const framework::RunContext& ctx, const std::string& localfile,
                                    const std::string& text, bool& written) {
  auto w = writeBytesToFile(ctx.console, ctx.files, localfile, text);
  if (!w) {
    written = false;
    framework::doLog(framework::Level::ERROR, fmt::format("open file [{}] failed, {}", localfile, w.error().Error()));
    return stepError(w.error().Error());
  }
  written = *w;
  return std::nullopt;
}

}  // namespace orvex::storagetool::commands::bucket
