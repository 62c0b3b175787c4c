// A storage command declared once: its word, help texts, syntax lines,
// options and handler. The registry, the usage page, the help page, the
// feature lists and the translation check read the declaration.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/command/i18n/printer.h"

namespace orvex::storagetool::command {

class CloudUrlCommand;

// Basic commands are listed first on the usage page and need credentials;
// additional ones are listed under "Other commands:" and need none.
enum class Group { Basic, Additional };
// Offered by every cloud type, or only where the cloud type's row names it.
enum class Availability { AlwaysOn, FromRow };
// Texts: a text option that may be given several times (-tag a=1 -tag b=2).
enum class OptionType { None, Bool, Text, Texts, Int, Int64 };

// One option, or one set of options that are always shown together (the
// credentials). Declared once as a value; commands list the ones they take.
struct OptionSpec {
  std::string_view name;  // as typed, without the dash (a set: the name syntax lines use)
  OptionType type = OptionType::None;  // None: parsed by the run itself, not by the command
  std::string_view dflt;  // the default as typed ("" for none, "true" for a bool set by default)
  // Its part of a syntax line (" [-acl]"); empty: never in a syntax line.
  std::string_view syntax;
  // Its entries on the help page: option text and help key, in page order.
  struct HelpEntry {
    std::string_view option, help;
  };
  std::vector<HelpEntry> help;
  // Withheld where the cloud type's row constrains this name.
  std::string_view featureKey;
  // Shown and parsed only while this tool-wide feature is on.
  std::string_view globalKey;
  // Parsed only while the tool-wide feature is on, also when the
  // configuration does not name it (the base's own credentials rule).
  bool onlyWhileOn = false;
  // The page runs the entry straight into the next one, without a blank line.
  bool tight = false;
  // Fills the "{}" of each help key before translation (the catalogue holds
  // the filled text); none when empty.
  std::string (*fillHelp)() = nullptr;
};

// One syntax block of the help page: "Syntax 1:" and the words, followed by
// the syntax parts of `options` (by name) that this cloud type offers.
struct SyntaxSpec {
  std::string_view heading;
  std::string_view words;
  std::vector<std::string_view> options;
  // Shown only while this tool-wide feature is on; always when empty.
  std::string_view globalKey;
};

// The parsed values of a declared command's options, by name.
class OptionValues {
 public:
  bool Flag(std::string_view name) const;
  const std::string& Text(std::string_view name) const;
  // Every value of a Texts option, in the order typed.
  const std::vector<std::string>& Texts(std::string_view name) const;
  int Int(std::string_view name) const;
  int64_t Int64(std::string_view name) const;

 private:
  friend class DeclaredCommand;
  std::map<std::string, bool, std::less<>> flags_;
  std::map<std::string, std::string, std::less<>> texts_;
  std::map<std::string, std::vector<std::string>, std::less<>> lists_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, int64_t, std::less<>> int64s_;
};

// What a handler is given: the command it runs as (positional words, URL
// helpers, payer, start line) and its parsed options.
struct Invocation {
  CloudUrlCommand& command;
  const OptionValues& options;
};

struct CommandSpec {
  std::string_view word;
  Group group = Group::Basic;
  Availability availability = Availability::FromRow;
  std::string_view description;  // the usage page's line, a help key
  std::vector<std::string_view> usage;  // the usage page's words after the name
  std::string_view summary;  // the help page's summary, a help key
  std::vector<SyntaxSpec> syntax;
  std::vector<const OptionSpec*> options;  // in help page order
  // The entries follow the syntax blocks without an "Options:" heading.
  bool headlessOptions = false;
  // A blank line follows the "Options:" heading.
  bool gapUnderOptionsHeading = false;
  bool skipCheckAkSk = false;
  // The URL check's extra test of the typed URL; none when empty.
  bool (*validateUrl)(std::string_view) = nullptr;
  common::Result<> (*run)(Invocation&) = nullptr;
};

// The option of `spec` named `name`; nullptr when it takes none.
const OptionSpec* FindOption(const CommandSpec& spec, std::string_view name);

// The option is parsed: the row does not constrain it and its tool-wide
// feature is not switched off.
bool Declared(const OptionSpec& option, const ConstraintMap& params, const ConstraintMap& globals);
// The option is shown: the row does not constrain it and its tool-wide
// feature is on.
bool Shown(const OptionSpec& option, const ConstraintMap& params, const ConstraintMap& globals);

// Prints the help page of `spec` for the cloud type's constraints.
void PrintHelpPage(const CommandSpec& spec, const i18n::PrinterWrapper& p, const ConstraintMap& params,
                   const ConstraintMap& globals);

// Every help text the declaration prints, before translation: description,
// summary, option helps (filled); an empty one prints nothing to translate.
std::vector<std::string> HelpKeys(const CommandSpec& spec);

}  // namespace orvex::storagetool::command
