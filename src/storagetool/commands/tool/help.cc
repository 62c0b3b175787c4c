#include "storagetool/commands/tool/help.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/console.h"
#include "storagetool/command/declared_options.h"
#include "storagetool/command/registry.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/i18n/error_texts.h"

namespace orvex::storagetool::commands::tool {
namespace {

using command::printLine;

struct HelpArgs {
  command::LineWords topic;  // the command whose page is asked for
};

common::Result<> RunHelp(const HelpArgs& typed, command::RunContext& ctx) {
  const auto& args = typed.topic.typed;
  if (args.empty()) {
    command::usage();
    return {};
  }
  if (args.size() > 1) {
    ctx.showHelp();
    printLine(command::texts::Error(command::texts::kInvalidArgs));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  auto map = command::commandMap();
  if (map) {
    // The page of the declaration, for the cloud type's row.
    if (auto it = map->find(args[0]); it != map->end()) {
      command::PrintHelpOf(*it->second);
      return {};
    }
  }
  printLine(fmt::format("Error: No such command: \"{}\", please try \"help\" for more information!", args[0]));
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

}  // namespace

const command::CommandSpec kHelp{
    .word = "help",
    .group = command::Group::Additional,
    .availability = command::Availability::AlwaysOn,
    .description = "view command help information",
    .usage = {"[command]"},
    .summary =
        "view the commands supported by this tool or the help "
        "information of a specific command",
    .syntax = {{"Syntax:", {"[command]"}}},
    .words = command::WordsIn<&HelpArgs::topic>(),
    .run = RunHelp,
};

}  // namespace orvex::storagetool::commands::tool
