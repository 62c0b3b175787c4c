// Runs of the share commands in tests: the line parsed as the tool parses
// it, then the command's function on the test's context.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/command/declaration.h"
#include "storagetool/command/declared_options.h"
#include "storagetool/command/flag_set.h"
#include "storagetool/command/run_context.h"

namespace orvex::storagetool::commands::share::testing {

inline common::Result<> RunLine(const command::CommandSpec& spec, const std::vector<std::string>& words,
                                command::RunContext& ctx) {
  auto args = spec.run.typed.make();
  command::FlagSet flags;
  command::DeclareOptions(spec, {}, {}, args.get(), flags);
  if (auto r = flags.Parse(words); !r) return common::Fail(r.error());
  *spec.words.slot(args.get()) = command::ParseWords(spec, flags, std::vector<std::string>(flags.Args()));
  return spec.run.typed.run(args.get(), ctx);
}

}  // namespace orvex::storagetool::commands::share::testing
