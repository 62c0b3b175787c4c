#include "storagetool/commands/tool/help.h"

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/declared_options.h"
#include "storagetool/framework/registry.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::commands::tool {
namespace {

struct HelpArgs {
  framework::LineWords topic;  // the command whose page is asked for
};

common::Result<> RunHelp(const HelpArgs& typed, framework::RunContext& ctx) {
  const auto& args = typed.topic.typed;
  if (args.empty()) {
    framework::usage();
    return {};
  }
  if (args.size() > 1) {
    ctx.showHelp();
    return assist::FailWith(common::ErrKind::InvalidArgs, framework::texts::Error(framework::texts::kInvalidArgs));
  }
  auto map = framework::commandMap();
  if (map) {
    // The page of the declaration, for the cloud type's row.
    if (auto it = map->find(args[0]); it != map->end()) {
      framework::PrintHelpOf(*it->second);
      return {};
    }
  }
  return assist::FailWith(common::ErrKind::InvalidArgs, framework::texts::Error(framework::texts::NoSuchCommand(args[0])));
}

}  // namespace

const framework::CommandSpec kHelp{
    .word = "help",
    .group = framework::Group::Additional,
    .availability = framework::Availability::AlwaysOn,
    .description = "view command help information",
    .usage = {"[command]"},
    .summary =
        "view the commands supported by this tool or the help "
        "information of a specific command",
    .syntax = {{"Syntax:", {"[command]"}}},
    .words = framework::WordsIn<&HelpArgs::topic>(),
    .run = RunHelp,
};

}  // namespace orvex::storagetool::commands::tool
