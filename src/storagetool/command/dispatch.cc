/*
 * Turns a command line into one run: the first word selects the registry entry, a command is built
 * for this run alone, and the remaining words go to its parse(). A missing registry and an unknown
 * word end in the same error.
 */
#include "storagetool/command/dispatch.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/console.h"
#include "storagetool/command/typed_command.h"
#include "storagetool/command/registry.h"

namespace orvex::storagetool::command {

common::Result<> runCommand(const std::vector<std::string>& words, StorageClients& clients,
                            const std::function<void()>& hook) {
  const std::string name = words.empty() ? std::string() : words[0];
  auto map = commandMap();
  if (map) {
    if (auto it = map->find(name); it != map->end()) {
      TypedCommand command(*it->second);
      // The hook runs only once the name is known, and before any option is parsed.
      if (hook) hook();
      return command.parse(std::vector<std::string>(words.begin() + 1, words.end()), clients);
    }
  }
  printLine(fmt::format("Error: No such command: \"{}\", please try \"help\" for more information!", name));
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

}  // namespace orvex::storagetool::command
