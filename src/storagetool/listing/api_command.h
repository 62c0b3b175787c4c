// The shared base of the bucket configuration commands: a bucket URL, a
// -method of get, put or delete, and one step per method that the member
// supplies.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/feature_flags.h"
#include "vltclient/client_error.h"

namespace orvex::storagetool::listing {

// A failed step: printed once by the action, as a service error or as the
// plain text.
struct StepError {
  std::string text;
  std::shared_ptr<const vltclient::Error> service;  // set for a failed request
};
using StepResult = std::expected<std::string, StepError>;
StepError stepError(std::string text);
StepError stepError(const vltclient::Error& error);
// Prints the failure ("Error: ..."); the run's final error, its text.
common::Result<> printStepError(const StepError& error);

class ApiCommand : public command::CloudUrlCommand {
 public:
  using Step = std::function<StepResult(const std::string& bucket)>;
  ApiCommand(std::string name, std::string description);

  std::function<void(command::FlagSet&)> defineWrapFunc;
  std::function<void()> helpWrapFunc;
  Step getWrapFunc, setWrapFunc, deleteWrapFunc;
  // Clears what define does not (list options); runs whenever the action ends.
  std::function<void()> resetCommandParam;

  // Global feature name -> enabled, for -payer and the help.
  const command::ConstraintMap& globals() const { return globals_; }
  // "Summary:", "Syntax:" with `syntax` and the feature tails, "Options:".
  void printHelpHead(const std::string& syntax) const;
  // The common and request-payer entries that end every member's help.
  void printHelpTail() const;

  std::string method;

 private:
  common::Result<> run();
  command::ConstraintMap globals_;
};

}  // namespace orvex::storagetool::listing
