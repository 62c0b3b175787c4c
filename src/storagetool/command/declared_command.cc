#include "storagetool/command/declared_command.h"

#include <charconv>

#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"

namespace orvex::storagetool::command {
namespace {

// A declared default; the declarations are the code's own, so a bad one is 0.
template <typename T>
T Number(std::string_view text) {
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

void DeclareOptions(const CommandSpec& spec, const ConstraintMap& params, const ConstraintMap& globals,
                    OptionValues& values, FlagSet& f) {
  for (const OptionSpec* o : spec.options) {
    if (o->type == OptionType::None || !Declared(*o, params, globals)) continue;
    const std::string name(o->name);
    switch (o->type) {
      case OptionType::Bool:
        f.Bool(values.FlagSlot(name), name, o->dflt == "true", "");
        break;
      case OptionType::Text:
        f.String(values.TextSlot(name), name, o->dflt, "");
        break;
      case OptionType::Texts:
        f.Strings(values.TextsSlot(name), name, "");
        break;
      case OptionType::Int:
        f.Int(values.IntSlot(name), name, Number<int>(o->dflt), "");
        break;
      case OptionType::Int64:
        f.Int64(values.Int64Slot(name), name, Number<int64_t>(o->dflt), "");
        break;
      case OptionType::None:
        break;
    }
  }
}

std::shared_ptr<Command> MakeDeclared(const CommandSpec& spec) {
  if (spec.make) return spec.make(spec);
  return std::make_shared<DeclaredCommand>(spec);
}

}  // namespace orvex::storagetool::command
