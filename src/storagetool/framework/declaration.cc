/*
 * Builds a command's syntax lines and help page from its declaration, and answers which options
 * are parsed or shown under given constraints. PrintHelpPage drives the rest: it drops the
 * withheld syntax blocks, has SyntaxLine build the others, then prints the entries of the options
 * that Shown lets through. Two maps steer this, the cloud type's row and the tool-wide features,
 * and a name missing from either has its own meaning.
 */
#include "storagetool/framework/declaration.h"

#include <fmt/format.h>

#include "storagetool/framework/console.h"

namespace orvex::storagetool::framework {
namespace {

// A feature the configuration does not name counts as off here, whereas Declared may still accept
// it.
bool On(const ConstraintMap& globals, std::string_view name) {
  auto it = globals.find(std::string(name));
  return it != globals.end() && it->second;
}

// Whether the cloud type's row constrains `featureKey` (an empty key: never).
bool Constrained(std::string_view featureKey, const ConstraintMap& params) {
  return !featureKey.empty() && params.contains(std::string(featureKey));
}

// The key is a format string only when fillHelp is set; otherwise its braces are printed as they
// stand.
std::string HelpText(const OptionSpec& o, std::string_view key) {
  return o.fillHelp ? fmt::format(fmt::runtime(key), o.fillHelp()) : std::string(key);
}

}  // namespace

OptionSpec Described(OptionSpec shared, std::string_view helpKey) {
  // Each entry gets the same key, held as a view, so the key's text must outlive the returned
  // option.
  for (OptionSpec::HelpEntry& e : shared.help) e.help = helpKey;
  return shared;
}

const OptionSpec* FindOption(const CommandSpec& spec, std::string_view name) {
  for (const OptionSpec* o : spec.options) {
    if (o->name == name) return o;
  }
  return nullptr;
}

bool Declared(const OptionSpec& o, const ConstraintMap& params, const ConstraintMap& globals) {
  if (Constrained(o.featureKey, params)) return false;
  if (o.globalKey.empty()) return true;
  auto it = globals.find(std::string(o.globalKey));
  // With the feature unnamed, an ordinary option is parsed and an onlyWhileOn one is not.
  return it == globals.end() ? !o.onlyWhileOn : it->second;
}

bool Shown(const OptionSpec& o, const ConstraintMap& params, const ConstraintMap& globals) {
  if (Constrained(o.featureKey, params)) return false;
  return o.globalKey.empty() || On(globals, o.globalKey);
}

SyntaxWord Opt(const OptionSpec& option, std::string_view value) {
  SyntaxWord w = Req(option, value);
  w.optional = true;
  return w;
}

SyntaxWord Req(const OptionSpec& option, std::string_view value) {
  SyntaxWord w(value);
  // The word keeps the option's address, so the option must outlive it; a temporary would leave it
  // dangling.
  w.option = &option;
  return w;
}

std::vector<SyntaxWord> Words(std::initializer_list<std::vector<SyntaxWord>> runs) {
  std::vector<SyntaxWord> words;
  for (const std::vector<SyntaxWord>& run : runs) words.insert(words.end(), run.begin(), run.end());
  return words;
}

std::string SyntaxLine(const CommandSpec& spec, const SyntaxSpec& s, const ConstraintMap& params,
                       const ConstraintMap& globals) {
  std::string line = fmt::format("vltutil {}", spec.word);
  for (const SyntaxWord& w : s.words) {
    if (!w.option) {
      line += fmt::format(" {}", w.text);
      continue;
    }
    // An option named j with the value 1 becomes "-j=1", or "[-j=1]" when optional.
    std::string option = fmt::format("-{}", w.option->name);
    if (!w.text.empty()) option += fmt::format("={}", w.text);
    line += w.optional ? fmt::format(" [{}]", option) : fmt::format(" {}", option);
  }
  // Only this list is filtered by the constraints; options placed among the words above are
  // printed regardless. Each syntax part brings its own leading space.
  for (const OptionSpec* o : s.options) {
    if (Shown(*o, params, globals)) line += o->syntax;
  }
  return line;
}

void PrintHelpPage(const CommandSpec& spec, const i18n::PrinterWrapper& p, const ConstraintMap& params,
                   const ConstraintMap& globals, Console& console) {
  printHelpBlock(console, p, "Summary:", p.Sprintf(spec.summary));
  for (const SyntaxSpec& s : spec.syntax) {
    if (!s.globalKey.empty() && !On(globals, s.globalKey)) continue;
    if (Constrained(s.featureKey, params)) continue;
    printHelpBlock(console, p, s.heading, SyntaxLine(spec, s, params, globals));
  }
  if (spec.options.empty()) return;
  if (!spec.headlessOptions) console.line(p.Sprintf("Options:"));
  if (spec.gapUnderOptionsHeading) console.line("");
  for (const OptionSpec* o : spec.options) {
    if (!Shown(*o, params, globals)) continue;
    for (const OptionSpec::HelpEntry& e : o->help) {
      console.line(fmt::format("  {}", e.option));
      // The placeholder is filled before translation, because the catalogue is looked up by the
      // filled text.
      console.line(fmt::format("    {}", p.Sprintf(HelpText(*o, e.help))));
      if (!o->tight) console.line("");
    }
    if (o->gapAfter) console.line("");
  }
}

std::vector<std::string> HelpKeys(const CommandSpec& spec) {
  std::vector<std::string> keys;
  auto add = [&keys](std::string key) {
    if (!key.empty()) keys.push_back(std::move(key));
  };
  add(std::string(spec.description));
  add(std::string(spec.summary));
  for (const OptionSpec* o : spec.options) {
    // No constraints apply here, so texts hidden from some cloud types are listed too.
    for (const OptionSpec::HelpEntry& e : o->help) add(HelpText(*o, e.help));
  }
  return keys;
}


}  // namespace orvex::storagetool::framework
