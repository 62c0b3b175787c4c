/*
 * Picks the object for a declaration: the spec's own factory comes first, then a typed handler,
 * then the plain declared adapter.
 */
#include "storagetool/command/declared_command.h"

#include "storagetool/command/typed_command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> MakeDeclared(const CommandSpec& spec) {
  if (spec.make) return spec.make(spec);
  if (spec.run.typed.run) return std::make_shared<TypedCommand>(spec);
  return std::make_shared<DeclaredCommand>(spec);
}

}  // namespace orvex::storagetool::command
