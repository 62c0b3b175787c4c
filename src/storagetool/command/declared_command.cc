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

DeclaredCommand::DeclaredCommand(const CommandSpec& spec)
    : CloudUrlCommand(std::string(spec.word), std::vector<std::string>(spec.usage.begin(), spec.usage.end()),
                      std::string(spec.description), spec.group == Group::Additional),
      spec_(spec) {
  const auto constraints = features::GetFeatureConstrains(spec.word);
  params_ = constraints.params;
  globals_ = constraints.globals;
  skipCheckAkSk = spec.skipCheckAkSk;
  if (spec.validateUrl) additionalValidate = spec.validateUrl;
  define = [this](FlagSet& f) { declareOptions(f); };
  help = [this] { PrintHelpPage(spec_, helpPrinter(), params_, globals_); };
  if (spec.run) {
    action = [this]() -> common::Result<> {
      Invocation call{*this, values_};
      return spec_.run(call);
    };
  }
}

void DeclaredCommand::declareOptions(FlagSet& f) {
  for (const OptionSpec* o : spec_.options) {
    if (o->type == OptionType::None || !Declared(*o, params_, globals_)) continue;
    const std::string name(o->name);
    switch (o->type) {
      case OptionType::Bool:
        f.Bool(&values_.flags_[name], name, o->dflt == "true", "");
        break;
      case OptionType::Text:
        // The URL helpers send the payer of the base with every request.
        f.String(name == "payer" ? &payer : &values_.texts_[name], name, o->dflt, "");
        break;
      case OptionType::Texts:
        f.Strings(&values_.lists_[name], name, "");
        break;
      case OptionType::Int:
        f.Int(&values_.ints_[name], name, Number<int>(o->dflt), "");
        break;
      case OptionType::Int64:
        f.Int64(&values_.int64s_[name], name, Number<int64_t>(o->dflt), "");
        break;
      case OptionType::None:
        break;
    }
  }
}

std::shared_ptr<Command> MakeDeclared(const CommandSpec& spec) { return std::make_shared<DeclaredCommand>(spec); }

}  // namespace orvex::storagetool::command
