// The command the registry holds for a declaration with an argument struct:
// it parses the whole line (the set-up options, the command's own, its
// words and the options typed after them) into a fresh struct, sets the
// run up and calls the command's function with the run's context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storagetool/framework/declaration.h"
#include "storagetool/framework/flag_set.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/set_up_options.h"

namespace orvex::storagetool::framework {

class StorageClients;

// One run of a declared command.
class Command {
 public:
  // REQUIRES: `spec.run` is set.
  explicit Command(const CommandSpec& spec);

  const CommandSpec& spec() const { return spec_; }
  // Prints the command's help page.
  void printHelp();
  // Parses the words after the command's name and runs it with `clients`.
  common::Result<> parse(const std::vector<std::string>& words, StorageClients& clients);

 private:
  const CommandSpec& spec_;
  ConstraintMap params_, globals_;
  FlagSet flags_;
  SetUpArgs setUp_;
  std::string payer_;
  std::shared_ptr<void> args_;
};

}  // namespace orvex::storagetool::framework
