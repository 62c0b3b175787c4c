/*
 * Builds the help command, whose action chooses by the number of words left after parsing: none
 * gives the usage page, one gives that command's page, and more are refused. Pages of other
 * commands are reached through the registry.
 */
#include "storagetool/command/help_command.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/default_command.h"
#include "storagetool/command/registry.h"

namespace orvex::storagetool::command {
namespace {

void SimplePage(std::string_view summary, std::string_view syntax) {
  const auto& p = helpPrinter();
  printHelpBlock(p, "Summary:", p.Sprintf(summary));
  printHelpBlock(p, "Syntax:", syntax);
}

}  // namespace

std::shared_ptr<Command> initHelp() {
  auto c = std::make_shared<DefaultCommand>("help", std::vector<std::string>{"[command]"},
                                            "view command help information", true);
  // The action is stored in the object it uses, so it captures a raw pointer; a shared_ptr copy
  // would form a cycle and keep the object from being freed.
  DefaultCommand* self = c.get();
  c->help = [] {
    SimplePage("view the commands supported by this tool or the help information of a specific command",
               "vltutil help [command]");
  };
  c->action = [self]() -> common::Result<> {
    const auto& args = self->flagSet.Args();
    if (args.empty()) {
      usage();
      return {};
    }
    // The command's own page is printed first, so the error stays as the last line on the screen.
    if (args.size() > 1) {
      self->help();
      printLine("Error: Invalid args, please refer to help doc");
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    auto map = commandMap();
    if (map) {
      // A command that is found but whose printHelp() returns false falls through to the same
      // error as an unknown word.
      if (auto it = map->find(args[0]); it != map->end() && it->second->printHelp()) return {};
    }
    printLine(fmt::format("Error: No such command: \"{}\", please try \"help\" for more information!", args[0]));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  };
  return c;
}

}  // namespace orvex::storagetool::command
