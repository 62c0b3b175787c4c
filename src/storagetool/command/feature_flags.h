// Option declarations and help entries that follow the feature
// configuration: a withheld option is neither declared nor shown.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "storagetool/command/flag_set.h"
#include "storagetool/command/i18n/printer.h"

namespace orvex::storagetool::command {

using ConstraintMap = std::map<std::string, bool>;

// Declare the option unless `constraints` withholds it (name -> false); a
// withheld option's target keeps its value and typing it is a parse error.
void BoolFlagSet(FlagSet& flags, const ConstraintMap& constraints, bool* target, std::string_view name, bool dflt,
                 std::string_view usage);
void StringFlagSet(FlagSet& flags, const ConstraintMap& constraints, std::string* target, std::string_view name,
                   std::string_view dflt, std::string_view usage);
void IntFlagSet(FlagSet& flags, const ConstraintMap& constraints, int* target, std::string_view name, int dflt,
                std::string_view usage);

// The help entry of an option, unless the map names it.
void PrintfWithFeatureParams(const i18n::PrinterWrapper& printer, std::string_view option,
                             std::string_view description, std::string_view name, const ConstraintMap& constraints);

// " [-fs] [-az=xxx]..." for the options of `syntax` (name -> syntax text)
// that the map does not name.
std::string CommonSyntaxWithFeatureParams(const ConstraintMap& constraints,
                                          const std::map<std::string, std::string>& syntax);

}  // namespace orvex::storagetool::command
