/*
 * Gives the bucket configuration commands one control path: the constructor wires the command's
 * hooks, and run() takes the parsed options from URL to result. The URL is prepared and split
 * first, then the method and payer are checked, and just one of the member's three steps is called
 * with the bucket name. A step hands back either its success line or a StepError, and printing
 * that outcome is left to run(), so steps do not print their own failures.
 */
#include "storagetool/listing/api_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/help_printer.h"

namespace orvex::storagetool::listing {
namespace {

// Runs `fn` when it goes out of scope.
struct AtExit {
  std::function<void()> fn;
  ~AtExit() {
    if (fn) fn();
  }
};

common::Result<> invalidArgs() {
  command::printLine("Error: Invalid args, please refer to help doc");
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

}  // namespace

StepError stepError(std::string text) { return StepError{std::move(text), nullptr}; }
StepError stepError(const vltclient::Error& error) {
  // The error is copied into shared ownership, so the StepError stays valid after the caller's
  // failed reply is gone.
  return StepError{error.Message(), std::make_shared<const vltclient::Error>(error)};
}

common::Result<> printStepError(const StepError& error) {
  if (error.service) {
    command::printError(*error.service);
  } else {
    command::printLine("Error: " + error.text);
  }
  return common::Fail(common::CliErrorType{error.text});
}

ApiCommand::ApiCommand(std::string name, std::string description)
    : CloudUrlCommand(name, {"cloud_url [options...]"}, std::move(description), false) {
  globals_ = features::GetFeatureConstrains(name).globals;
  // The hook is looked up when define is called, not here, because a derived constructor assigns
  // defineWrapFunc only after this constructor has finished.
  define = [this](command::FlagSet& f) {
    f.String(&method, "method", "", "");
    command::StringFlagSet(f, globals_, &payer, "payer", "", "");
    if (defineWrapFunc) defineWrapFunc(f);
  };
  action = [this] { return run(); };
  help = [this] {
    if (helpWrapFunc) helpWrapFunc();
  };
}

common::Result<> ApiCommand::run() {
  // Declared before the first return, so a bad URL also triggers the reset. A member that sets no
  // hook leaves the function empty, which AtExit skips.
  AtExit reset{resetCommandParam};
  // URL errors end the run with their own text.
  auto url = prepareCloudUrl();
  if (!url) {
    command::printError(url.error());
    return common::Fail(url.error());
  }
  auto parts = command::splitCloudUrl(*url);
  if (!parts) {
    command::printError(parts.error());
    return common::Fail(parts.error());
  }
  printStart();
  const auto m = command::getMethod(method);
  if (!m) return invalidArgs();
  if (!command::getRequestPayerType(payer)) return invalidArgs();
  const Step& step = *m == "get" ? getWrapFunc : *m == "put" ? setWrapFunc : deleteWrapFunc;
  // The chosen step must have been assigned: calling an empty std::function throws
  // std::bad_function_call.
  StepResult result = step(parts->bucket);
  if (!result) return printStepError(result.error());
  command::printLine(*result);
  return {};
}

void ApiCommand::printHelpHead(const std::string& syntax) const {
  const auto& p = helpPrinter();
  command::printHelpBlock(p, "Summary:", getDescription(&p));
  command::printHelpBlock(p, "Syntax:",
                          syntax + command::commandCommonSyntax(globals_) + command::commandRequestPayerSyntax(globals_));
  p.Printf("Options:");
}

void ApiCommand::printHelpTail() const {
  command::commandCommonHelp(helpPrinter(), globals_);
  command::commandRequestPayerHelp(helpPrinter(), globals_);
}

}  // namespace orvex::storagetool::listing
