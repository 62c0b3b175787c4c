// A storage command declared once: its word, help texts, syntax lines,
// options and handler. The registry, the usage page, the help page, the
// feature lists and the translation check read the declaration.
#pragma once

#include <cstdint>
#include <functional>
#include <typeindex>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/printer.h"
#include "storagetool/framework/line_words.h"
#include "storagetool/framework/set_up_options.h"
#include "storagetool/framework/typed_args.h"

namespace orvex::storagetool::framework {


// What a cloud type's row or the tool-wide features say of a name: false
// withholds it.
using ConstraintMap = std::map<std::string, bool>;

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
  // configuration does not name it (as the run's set-up treats credentials).
  bool onlyWhileOn = false;
  // The page runs the entry straight into the next one, without a blank line.
  bool tight = false;
  // One more blank line after its entries (the page sets what follows
  // apart); an option of no entries then stands for that line alone.
  bool gapAfter = false;
  // Fills the "{}" of each help key before translation (the catalogue holds
  // the filled text); none when empty.
  std::string (*fillHelp)() = nullptr;
};

// One word of a syntax line after the command word: a URL or path
// placeholder as printed ("vlt://bucket[/key]"), or one of the command's
// declared options by its name, in brackets when optional.
struct SyntaxWord {
  SyntaxWord(const char* text) : text(text) {}
  SyntaxWord(std::string_view text) : text(text) {}
  std::string_view text;  // an option's: its value as printed ("xxx", "1"), empty for a flag
  const OptionSpec* option = nullptr;
  bool optional = false;
};
// The option as the page prints an optional one: "[-name]", "[-name=value]".
SyntaxWord Opt(const OptionSpec& option, std::string_view value = {});
// The option the line needs: "-name", "-name=value".
SyntaxWord Req(const OptionSpec& option, std::string_view value = {});

// Runs of words joined in order, for the lines of a page that share them.
std::vector<SyntaxWord> Words(std::initializer_list<std::vector<SyntaxWord>> runs);

// One syntax block of the help page: "Syntax 1:" and "vltutil", the command
// word and `words`, followed by the syntax parts of `options` (entries of
// the declaration) that this cloud type offers.
struct SyntaxSpec {
  std::string_view heading;
  std::vector<SyntaxWord> words;
  std::vector<const OptionSpec*> options;
  // Shown only while this tool-wide feature is on; always when empty.
  std::string_view globalKey;
  // The whole block is left out where the cloud type's row constrains this
  // name (cp's -recover line).
  std::string_view featureKey = {};
};

// What runs a declared command: a function of its argument struct and the
// run's context.
struct CommandRun {
  CommandRun() = default;
  template <typename Args>
  CommandRun(common::Result<> (*fn)(const Args&, RunContext&)) : typed(RunsOn(fn)) {}  // NOLINT: `.run = f`
  explicit operator bool() const { return static_cast<bool>(typed.run); }

  TypedRun typed;
};

// The entries of `shown` bound into the group at `group` of Args: `slotOf`
// names the member of the group each option fills (null for one it does
// not know); entries bound already and unknown ones stay as they are. A
// group many commands share declares its members once this way. While the
// program starts the options of other files may not be built yet: `slotOf`
// only reads the values of its own file.
template <typename Args, typename Group>
std::vector<DeclaredOption> BoundInto(Group Args::*group, OptionTarget (*(*slotOf)(const OptionSpec&))(Group&),
                                        const std::vector<DeclaredOption>& shown) {
  std::vector<DeclaredOption> out;
  out.reserve(shown.size());
  for (const DeclaredOption& o : shown) {
    auto slot = o.slot ? nullptr : slotOf(*o.spec);
    if (!slot) {
      out.push_back(o);
      continue;
    }
    out.emplace_back(o.spec, typeid(Args),
                     [group, slot](void* args) { return slot(static_cast<Args*>(args)->*group); });
  }
  return out;
}

struct CommandSpec;

// Whether the options typed after the leading words of `typed` are parsed:
// the leading words are sound.
using RestRule = bool (*)(const CommandSpec& spec, const std::vector<std::string>& typed);

// The first word is a cloud URL the command takes ("vlt://" and more, and
// what the declaration's validateUrl accepts).
bool SoundCloudUrl(const CommandSpec& spec, const std::vector<std::string>& typed);

// Where the parse puts the words of the line that are no options, and how
// many of them lead: the words after those are parsed as options too, and
// a word left over is refused.
struct WordsSlot {
  std::type_index args = typeid(void);
  LineWords* (*slot)(void* args) = nullptr;
  size_t leading = 0;  // 0: no options follow the words
  RestRule parseRestWhen = nullptr;  // always when there are `leading` words
  // Leftover words are refused with "Invalid args, please refer to help doc".
  bool bareLeftovers = false;
};

template <typename T>
struct ClassOfMember;
template <typename C, typename M>
struct ClassOfMember<M C::*> {
  using type = C;
};

// The words of the line parsed into `Member` of the command's argument
// struct (&XArgs::url).
template <auto Member>
WordsSlot WordsIn(size_t leading = 0, RestRule parseRestWhen = nullptr, bool bareLeftovers = false) {
  using Args = typename ClassOfMember<decltype(Member)>::type;
  return WordsSlot{typeid(Args), [](void* args) -> LineWords* { return &(static_cast<Args*>(args)->*Member); },
                   leading, parseRestWhen, bareLeftovers};
}

// The same for `Member` of the group held in `Group` of the argument struct.
template <auto Group, auto Member>
WordsSlot WordsIn(size_t leading = 0, RestRule parseRestWhen = nullptr) {
  using Args = typename ClassOfMember<decltype(Group)>::type;
  return WordsSlot{typeid(Args),
                   [](void* args) -> LineWords* { return &((static_cast<Args*>(args)->*Group).*Member); }, leading,
                   parseRestWhen, false};
}

// The words of a command on a cloud URL: the options typed after a sound
// URL are parsed.
template <auto Member>
WordsSlot UrlIn() {
  return WordsIn<Member>(1, SoundCloudUrl);
}

struct CommandSpec {
  std::string_view word;
  Group group = Group::Basic;
  Availability availability = Availability::FromRow;
  std::string_view description;  // the usage page's line, a help key
  std::vector<std::string_view> usage;  // the usage page's words after the name
  std::string_view summary;  // the help page's summary, a help key
  std::vector<SyntaxSpec> syntax;
  std::vector<DeclaredOption> options;  // in help page order
  // The entries follow the syntax blocks without an "Options:" heading.
  bool headlessOptions = false;
  // A blank line follows the "Options:" heading.
  bool gapUnderOptionsHeading = false;
  bool skipCheckAkSk = false;
  // The names of the set-up options (credentials, endpoint, proxy) on this
  // command line.
  SetUpNames setUp;
  // A line without a URL is not refused with the help page: the run gets
  // EmptyArgsError as the URL's refusal and decides (ls lists the buckets).
  bool runsWithoutUrl = false;
  // The URL check's extra test of the typed URL; none when empty.
  bool (*validateUrl)(std::string_view) = nullptr;
  // The command's words; none: the line's words after the options are
  // never read.
  WordsSlot words;
  CommandRun run;
};

// The option of `spec` named `name`; nullptr when it takes none.
const OptionSpec* FindOption(const CommandSpec& spec, std::string_view name);

// `shared` (a value of shared_options.h) with the command's own help key:
// shared options keep their name, type, default and syntax part, while each
// command words their help.
OptionSpec Described(OptionSpec shared, std::string_view helpKey);

// The option is parsed: the row does not constrain it and its tool-wide
// feature is not switched off.
bool Declared(const OptionSpec& option, const ConstraintMap& params, const ConstraintMap& globals);
// The option is shown: the row does not constrain it and its tool-wide
// feature is on.
bool Shown(const OptionSpec& option, const ConstraintMap& params, const ConstraintMap& globals);

// The line of the syntax block `syntax` of `spec` for the cloud type's
// constraints, without the page's indent.
std::string SyntaxLine(const CommandSpec& spec, const SyntaxSpec& syntax, const ConstraintMap& params,
                       const ConstraintMap& globals);

// Prints the help page of `spec` for the cloud type's constraints.
void PrintHelpPage(const CommandSpec& spec, const i18n::PrinterWrapper& p, const ConstraintMap& params,
                   const ConstraintMap& globals, Console& console = ProcessConsole());

// Every help text the declaration prints, before translation: description,
// summary, option helps (filled); an empty one prints nothing to translate.
std::vector<std::string> HelpKeys(const CommandSpec& spec);

}  // namespace orvex::storagetool::framework
