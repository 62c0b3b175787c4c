// The help page of cp. Each reads the options the feature
// configuration withholds from the command (`params`: name -> false) and
// the tool-wide features (`globals`), as features::GetFeatureConstrains
// gives them: a withheld -sc or -recover is left out of the syntax lines
// and the option list.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "storagetool/command/feature_flags.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/i18n/printer.h"

namespace orvex::storagetool::command::transfers {

void printCpHelp(const features::Constraints& constraints);

// Its pieces.
struct HelpOption {
  const char* option;
  const char* description;
};
// A syntax line's fixed text, and whether the storage-class and -config
// tails follow it (download lines end with -config already and take no
// -sc).
struct HelpSyntax {
  const char* text;
  bool objectTails;
};

void printHelpEntries(const i18n::PrinterWrapper& p, std::span<const HelpOption> options);
// The text, then the -sc and -config tails where the line takes them, then
// `tail`.
std::string syntaxLine(const HelpSyntax& syntax, const ConstraintMap& params, std::string_view tail);
// The -sc entry, its description `format` filled with the offered storage
// classes; nothing when "sc" is withheld.
void printStorageClassEntry(const i18n::PrinterWrapper& p, std::string_view format, const ConstraintMap& params);

}  // namespace orvex::storagetool::command::transfers
