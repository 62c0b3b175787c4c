/*
 * Prints option entries and puts together syntax lines for a help page, leaving out the storage
 * class where the feature constraints withhold it.
 */
#include "storagetool/commands/transfers/transfer_help.h"

#include <fmt/format.h>

#include "storagetool/command/console.h"
#include "storagetool/command/value_maps.h"

namespace orvex::storagetool::command::transfers {

void printHelpEntries(const i18n::PrinterWrapper& p, std::span<const HelpOption> options) {
  for (const HelpOption& o : options) printHelpEntry(p, o.option, o.description);
}

// The pieces are joined without separators, so a tail has to bring its own leading space.
std::string syntaxLine(const HelpSyntax& syntax, const ConstraintMap& params, std::string_view tail) {
  std::string line = syntax.text;
  if (syntax.objectTails) line += CommonSyntaxWithFeatureParams(params, {{"sc", "-sc=xxx"}}) + " [-config=xxx]";
  return line.append(tail);
}

// The format is known only at run time, so a malformed placeholder throws instead of failing the
// build.
void printStorageClassEntry(const i18n::PrinterWrapper& p, std::string_view format, const ConstraintMap& params) {
  // The catalogue holds the filled text, so it is filled before translation.
  PrintfWithFeatureParams(p, "-sc=xxx", fmt::format(fmt::runtime(format), getDefaultStorageClassTypeString()), "sc",
                          params);
}

}  // namespace orvex::storagetool::command::transfers
