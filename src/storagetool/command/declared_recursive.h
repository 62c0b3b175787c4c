// The declared form of the report and recursive commands: the base's own
// logic (reports, -r batches, filters) reads the options its fields hold.
#pragma once

#include <memory>

#include "storagetool/command/declared_command.h"
#include "storagetool/command/recursive_command.h"

namespace orvex::storagetool::command {

// Binds the options the recursive base reads to its fields: -r, -f, -fr,
// -o, -j, -v, -fs, -encoding-type, -versionId, -timeRange, -include,
// -exclude, -at, -disableDirObject. A command parses only those it declares.
void BindRecursiveOptions(RecursiveCommand& command, OptionValues& values);

class DeclaredRecursiveCommand : public DeclaredAs<RecursiveCommand> {
 public:
  explicit DeclaredRecursiveCommand(const CommandSpec& spec);
};

// The `make` of a spec whose handler runs on a RecursiveCommand
// (`in.As<RecursiveCommand>()`).
std::shared_ptr<Command> MakeDeclaredRecursive(const CommandSpec& spec);

}  // namespace orvex::storagetool::command
