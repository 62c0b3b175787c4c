/*
 * Applies one map of constraints to both option parsing and help. Declaring an option looks at the
 * value stored under its name, while the help functions look only at whether the name is there.
 */
#include "storagetool/command/feature_flags.h"

#include <fmt/format.h>

#include "storagetool/command/console.h"

namespace orvex::storagetool::command {
namespace {

// Only an entry holding false withholds: {"fs", false} does, while {"fs", true} or no entry leaves
// -fs available.
bool Withheld(const ConstraintMap& constraints, std::string_view name) {
  auto it = constraints.find(std::string(name));
  return it != constraints.end() && !it->second;
}

}  // namespace

void BoolFlagSet(FlagSet& flags, const ConstraintMap& constraints, bool* target, std::string_view name, bool dflt,
                 std::string_view usage) {
  // Skipping the declaration also skips the default, so the target keeps what it held before.
  if (!Withheld(constraints, name)) flags.Bool(target, name, dflt, usage);
}

void StringFlagSet(FlagSet& flags, const ConstraintMap& constraints, std::string* target, std::string_view name,
                   std::string_view dflt, std::string_view usage) {
  if (!Withheld(constraints, name)) flags.String(target, name, dflt, usage);
}

void IntFlagSet(FlagSet& flags, const ConstraintMap& constraints, int* target, std::string_view name, int dflt,
                std::string_view usage) {
  if (!Withheld(constraints, name)) flags.Int(target, name, dflt, usage);
}

void PrintfWithFeatureParams(const i18n::PrinterWrapper& printer, std::string_view option,
                             std::string_view description, std::string_view name, const ConstraintMap& constraints) {
  // Presence alone hides the entry, so an option mapped to true can still be typed but is not
  // listed here.
  if (constraints.contains(std::string(name))) return;
  printHelpEntry(printer, option, description);
}

std::string CommonSyntaxWithFeatureParams(const ConstraintMap& constraints,
                                          const std::map<std::string, std::string>& syntax) {
  std::string out;
  for (const auto& [name, text] : syntax) {
    // Each piece brings its own leading space, so the result can be appended directly to a syntax
    // line and is empty when every name is constrained.
    if (!constraints.contains(name)) out += fmt::format(" [{}]", text);
  }
  return out;
}

}  // namespace orvex::storagetool::command
