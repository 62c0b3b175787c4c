#include "storagetool/commands/bucket/method_steps.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/console.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/command/i18n/error_texts.h"
#include "util/files.h"

namespace orvex::storagetool::commands::bucket {
namespace {

common::Result<> invalidArgs() {
  command::printLine(command::texts::Error(command::texts::kInvalidArgs));
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

// The step `method` names; none when the method or the payer is not one
// the tool knows.
const Step* chosenStep(const command::RunContext& ctx, const std::string& method, const MethodSteps& steps) {
  const auto m = command::getMethod(method);
  if (!m || !command::getRequestPayerType(ctx.payer)) return nullptr;
  return *m == "get" ? &steps.get : *m == "put" ? &steps.put : &steps.remove;
}

// Runs the step `method` names on `bucket`; an empty text is printed only
// when `printsEmptyText`.
common::Result<> runChosenStep(const command::RunContext& ctx, const std::string& method, const MethodSteps& steps,
                               const std::string& bucket, bool printsEmptyText) {
  const Step* step = chosenStep(ctx, method, steps);
  if (!step) return invalidArgs();
  StepResult done = (*step)(bucket);
  if (!done) return printStepError(done.error());
  // A step's text holds what the service answered (its request id at least).
  if (!done->empty() || printsEmptyText) command::printLine(assist::TerminalLine(*done));
  return {};
}

}  // namespace

common::Result<> RunOnBucket(const command::LineWords& words, command::RunContext& ctx, const BucketRequest& request) {
  auto url = command::preparedUrl(words, ctx);
  if (!url) return common::Fail(url.error());
  ctx.printStart();
  return request(url->substr(6));
}

common::Result<> requestFailed(const vltclient::Error& e) {
  command::printError(e);
  return common::Fail(command::ToolError(e));
}

StepError stepError(std::string text) { return StepError{std::move(text), nullptr}; }
StepError stepError(const vltclient::Error& error) {
  return StepError{error.Message(), std::make_shared<const vltclient::Error>(error)};
}

common::Result<> printStepError(const StepError& error) {
  if (error.service) return requestFailed(*error.service);
  command::printLine("Error: " + assist::TerminalText(error.text));
  return common::Fail(common::CliErrorType{error.text});
}

common::Result<> RunMethodSteps(const command::LineWords& words, command::RunContext& ctx, const std::string& method,
                                const MethodSteps& steps) {
  auto url = command::CheckedUrl(words, ctx);
  if (!url) {
    command::printError(url.error());
    return common::Fail(url.error());
  }
  auto parts = command::splitCloudUrl(*url);
  if (!parts) {
    command::printError(parts.error());
    return common::Fail(parts.error());
  }
  ctx.printStart();
  return runChosenStep(ctx, method, steps, parts->bucket, true);
}

common::Result<> RunBucketMethodSteps(const command::LineWords& words, command::RunContext& ctx, const std::string& method, const MethodSteps& steps,
                                      bool printsEmptyText) {
  return RunOnBucket(words, ctx, [&ctx, &method, &steps, printsEmptyText](const std::string& bucket) {
    return runChosenStep(ctx, method, steps, bucket, printsEmptyText);
  });
}

std::optional<StepError> exportText(const std::string& localfile, const std::string& text, bool& written) {
  written = false;
  struct stat st {};
  if (::stat(localfile.c_str(), &st) == 0 && !command::rewriteFileConfirm(localfile)) return std::nullopt;
  if (auto w = util::WriteFileAtomic(localfile, text, 0600); !w) {
    command::doLog(command::Level::ERROR, fmt::format("open file [{}] failed, {}", localfile, w.error().Error()));
    return stepError(w.error().Error());
  }
  written = true;
  return std::nullopt;
}

}  // namespace orvex::storagetool::commands::bucket
