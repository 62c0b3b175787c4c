/*
 * Looks the first word up in the command map and runs a Command built for that one call, handing
 * it the other words. A failure of the lookup or of the command comes back through one function,
 * which prints it and returns it.
 */
#include "storagetool/framework/dispatch.h"

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/registry.h"
#include "storagetool/framework/command.h"

namespace orvex::storagetool::framework {
namespace {

common::Result<> Dispatch(const std::vector<std::string>& words, StorageClients& clients,
                          const std::function<void()>& hook) {
  const std::string name = words.empty() ? std::string() : words[0];
  // Held in a local until the command returns, as the entry the command is built from is reached
  // through it.
  auto map = commandMap();
  if (map) {
    if (auto it = map->find(name); it != map->end()) {
      Command command(*it->second);
      // Runs for a known name only, before its words are parsed.
      if (hook) hook();
      return command.parse(std::vector<std::string>(words.begin() + 1, words.end()), clients);
    }
  }
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::NoSuchCommand(name)));
}

}  // namespace

common::Result<> runCommand(const std::vector<std::string>& words, StorageClients& clients,
                            const std::function<void()>& hook) {
  auto r = Dispatch(words, clients, hook);
  // The one place a failure's text is printed.
  if (!r) ProcessConsole().failure(r.error());
  return r;
}

}  // namespace orvex::storagetool::framework
