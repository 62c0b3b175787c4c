/*
 * Connects a command's declared options to the fields that receive their values, and registers
 * them with the flag parser. DeclareOptions filters by the constraints, then asks each entry's
 * slot for a pointer into the argument struct. BindingFaults checks the same bindings ahead of use
 * and returns them as text, since DeclareOptions passes over a bad binding without a message. The
 * slots take an untyped pointer, so both compare the recorded argument type before calling one.
 */
#include "storagetool/framework/declared_options.h"

#include <charconv>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "storagetool/framework/console.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/features/feature_config.h"

namespace orvex::storagetool::framework {
namespace {

// A declared default; the declarations are the code's own, so a bad one is 0.
template <typename T>
T Number(std::string_view text) {
  // from_chars leaves the value alone when it fails, so the zero set here is the result for an
  // empty default.
  T v{};
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

}  // namespace

void LoadConstraints(std::string_view word, ConstraintMap& params, ConstraintMap& globals) {
  const auto constraints = features::GetFeatureConstrains(word);
  params = constraints.params;
  globals = constraints.globals;
}

namespace {

// The type an option's target must have.
bool Fits(OptionType type, const OptionTarget& target) {
  switch (type) {
    case OptionType::Bool: return std::holds_alternative<bool*>(target);
    case OptionType::Text: return std::holds_alternative<std::string*>(target);
    case OptionType::Texts: return std::holds_alternative<std::vector<std::string>*>(target);
    case OptionType::Int: return std::holds_alternative<int*>(target);
    case OptionType::Int64: return std::holds_alternative<int64_t*>(target);
    // An option of this type fits no target, so binding one to a field counts as a fault.
    case OptionType::None: return false;
  }
  return false;
}

void Declare(FlagSet& f, const OptionSpec& o, const OptionTarget& target) {
  const std::string name(o.name);
  std::visit(
      [&](auto* field) {
        using T = std::remove_pointer_t<decltype(field)>;
        // The compile-time tests keep only the call that suits the field's type; the others would
        // not compile for it. A bool starts as true only for the exact text "true".
        if constexpr (std::is_same_v<T, bool>) f.Bool(field, name, o.dflt == "true", "");
        if constexpr (std::is_same_v<T, std::string>) f.String(field, name, o.dflt, "");
        if constexpr (std::is_same_v<T, std::vector<std::string>>) f.Strings(field, name, "");
        if constexpr (std::is_same_v<T, int>) f.Int(field, name, Number<int>(o.dflt), "");
        if constexpr (std::is_same_v<T, int64_t>) f.Int64(field, name, Number<int64_t>(o.dflt), "");
      },
      target);
}

// The run set-up reads these itself, whatever the command: -payer, also
// where a page keeps it hidden (sync).
bool ReadBySetUp(const OptionSpec& o) { return o.name == shared::kPayer.name; }

}  // namespace

void DeclareOptions(const CommandSpec& spec, const ConstraintMap& params, const ConstraintMap& globals,
                    void* args, FlagSet& f, std::string* payer) {
  for (const DeclaredOption& entry : spec.options) {
    const OptionSpec& o = *entry.spec;
    if (o.type == OptionType::None || !Declared(o, params, globals)) continue;
    // Checked ahead of the slot, so a given `payer` pointer takes the value even if the command
    // binds the option itself. With a null pointer the option is treated like the rest.
    if (payer && ReadBySetUp(o)) {
      Declare(f, o, payer);
      continue;
    }
    // Every other parsed option has its member (BindingFaults tells).
    if (entry.slot && args && entry.args == spec.run.typed.args) {
      // The slot casts `args` blindly, so the type comparison above has to come first.
      const OptionTarget target = entry.slot(args);
      if (Fits(o.type, target)) Declare(f, o, target);
    }
  }
}

std::vector<std::string> BindingFaults(const CommandSpec& spec) {
  std::vector<std::string> faults;
  const bool typed = static_cast<bool>(spec.run.typed.run);
  for (const DeclaredOption& entry : spec.options) {
    const OptionSpec& o = *entry.spec;
    const std::string where = fmt::format("{} -{}", spec.word, o.name);
    if (entry.slot) {
      if (!typed || entry.args != spec.run.typed.args) {
        faults.push_back(where + ": bound to another command's arguments");
        continue;
      }
      // The slot needs a real object to point into; a fresh one serves, as only the type of the
      // resulting pointer is examined.
      auto fresh = spec.run.typed.make();
      if (!Fits(o.type, entry.slot(fresh.get()))) faults.push_back(where + ": bound to a field of another type");
    } else if (typed && o.type != OptionType::None && !ReadBySetUp(o)) {
      faults.push_back(where + ": parsed but bound to no field");
    }
  }
  // A command without a words slot passes, since it reads no words.
  if (spec.words.slot && (!typed || spec.words.args != spec.run.typed.args)) {
    faults.push_back(fmt::format("{} words: bound to another command's arguments", spec.word));
  }
  return faults;
}

void PrintHelpOf(const CommandSpec& spec) {
  ConstraintMap params, globals;
  // Loaded on each call, so the page follows the constraints in force when it is printed.
  LoadConstraints(spec.word, params, globals);
  PrintHelpPage(spec, helpPrinter(), params, globals);
}

}  // namespace orvex::storagetool::framework
