// The command the registry holds for a declaration: parses the declared
// options, prints the generated help page and runs the handler.
#pragma once

#include <memory>

#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/declaration.h"

namespace orvex::storagetool::command {

class DeclaredCommand : public CloudUrlCommand {
 public:
  explicit DeclaredCommand(const CommandSpec& spec);
  const CommandSpec& spec() const { return spec_; }

 private:
  void declareOptions(FlagSet& flags);
  const CommandSpec& spec_;
  ConstraintMap params_, globals_;
  OptionValues values_;
};

// A new command of `spec` (the registry builds one per run).
std::shared_ptr<Command> MakeDeclared(const CommandSpec& spec);

}  // namespace orvex::storagetool::command
