#include "storagetool/commands/bucket/method_steps.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/command/console.h"
#include "storagetool/command/i18n/error_texts.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/commands/bucket/config_files.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using common::ErrKind;
namespace texts = command::texts;

std::unexpected<common::CliErrorType> invalidArgs(std::string before = {}) {
  return assist::FailWith(ErrKind::InvalidArgs, before + texts::Error(texts::kInvalidArgs));
}

// The step `method` names. An unknown method or payer is an invalid
// argument; the payer's refusal comes first.
common::Result<const Step*> chosenStep(const command::RunContext& ctx, const std::string& method,
                                       const MethodSteps& steps) {
  // getMethod prints which methods there are itself.
  const auto m = command::getMethod(method);
  if (!m) return invalidArgs();
  if (auto payer = command::RequestPayerOf(ctx.payer); !payer) return invalidArgs(payer.error().Error() + "\n");
  return *m == "get" ? &steps.get : *m == "put" ? &steps.put : &steps.remove;
}

// Runs the step `method` names on `bucket`; an empty text is printed only
// when `printsEmptyText`.
common::Result<> runChosenStep(const command::RunContext& ctx, const std::string& method, const MethodSteps& steps,
                               const std::string& bucket, bool printsEmptyText) {
  auto step = chosenStep(ctx, method, steps);
  if (!step) return common::Fail(step.error());
  StepResult done = (**step)(bucket);
  if (!done) return common::Fail(StepFailure(done.error()));
  // A step's text holds what the service answered (its request id at least).
  if (!done->empty() || printsEmptyText) ctx.console.line(assist::TerminalLine(*done));
  return {};
}

}  // namespace

common::Result<> RunOnBucket(const command::LineWords& words, command::RunContext& ctx, const BucketRequest& request) {
  auto url = command::UrlOf(words, ctx);
  if (!url) return common::Fail(url.error());
  ctx.printStart();
  return request(url->substr(6));
}

common::Result<> requestFailed(const vltclient::Error& e) {
  return common::Fail(command::ServiceFailure(ErrKind::Failed, e));
}

StepError stepError(std::string text) { return StepError{std::move(text), nullptr}; }
StepError stepError(const vltclient::Error& error) {
  return StepError{error.Message(), std::make_shared<const vltclient::Error>(error)};
}

common::CliErrorType StepFailure(const StepError& error) {
  if (error.service) return command::ServiceFailure(ErrKind::Failed, *error.service);
  return assist::Failure(ErrKind::Failed, texts::Error(assist::TerminalText(error.text)));
}

common::Result<> RunMethodSteps(const command::LineWords& words, command::RunContext& ctx, const std::string& method,
                                const MethodSteps& steps) {
  // These commands take any bucket URL: its faults keep no name (exit -1).
  auto url = command::CheckedUrl(words, ctx);
  if (!url) return common::Fail(command::ErrorFailure(ErrKind::Failed, url.error()));
  auto parts = command::splitCloudUrl(*url);
  if (!parts) return common::Fail(command::ErrorFailure(ErrKind::Failed, parts.error()));
  ctx.printStart();
  return runChosenStep(ctx, method, steps, parts->bucket, true);
}

common::Result<> RunBucketMethodSteps(const command::LineWords& words, command::RunContext& ctx, const std::string& method, const MethodSteps& steps,
                                      bool printsEmptyText) {
  return RunOnBucket(words, ctx, [&ctx, &method, &steps, printsEmptyText](const std::string& bucket) {
    return runChosenStep(ctx, method, steps, bucket, printsEmptyText);
  });
}

std::optional<StepError> exportText(const command::RunContext& ctx, const std::string& localfile,
                                    const std::string& text, bool& written) {
  auto w = writeBytesToFile(ctx.console, ctx.files, localfile, text);
  if (!w) {
    written = false;
    command::doLog(command::Level::ERROR, fmt::format("open file [{}] failed, {}", localfile, w.error().Error()));
    return stepError(w.error().Error());
  }
  written = *w;
  return std::nullopt;
}

}  // namespace orvex::storagetool::commands::bucket
