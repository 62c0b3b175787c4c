// Runs of the share commands in tests: the line parsed as the tool parses
// it, then the command's function on the test's context.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/declaration.h"
#include "storagetool/framework/declared_options.h"
#include "storagetool/framework/flag_set.h"
#include "storagetool/framework/run_context.h"

namespace orvex::storagetool::commands::share::testing {

inline common::Result<> RunLine(const framework::CommandSpec& spec, const std::vector<std::string>& words,
                                framework::RunContext& ctx) {
  auto args = spec.run.typed.make();
  framework::FlagSet flags;
  framework::DeclareOptions(spec, {}, {}, args.get(), flags);
  if (auto r = flags.Parse(words); !r) return common::Fail(r.error());
  *spec.words.slot(args.get()) = framework::ParseWords(spec, flags, std::vector<std::string>(flags.Args()));
  return spec.run.typed.run(args.get(), ctx);
}

}  // namespace orvex::storagetool::commands::share::testing
