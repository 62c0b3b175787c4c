/*
 * Parses command-line words into variables the caller owns. Each declaration writes the default
 * and stores a typed pointer under the option's name; Parse then walks the words, finds the
 * pointer by name and lets Set convert the text according to the pointer's type. Targets must
 * outlive the parsing, since only their addresses are kept. Parse stops at the first error, and
 * options read before it keep their new values.
 */
#include "storagetool/framework/flag_set.h"

#include <limits>
#include <optional>

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "util/quote.h"

namespace orvex::storagetool::framework {
namespace {

common::CliErrorType Err(std::string text) { return common::CliErrorType{std::move(text)}; }

// Keeps malformed text apart from a number that is too large, because Set reports the two with
// different messages.
enum class IntFault { None, Syntax, Range };

// Go's strconv.ParseInt with base 0: sign, then 0x / 0o / 0b / leading 0
// prefixes, underscores not allowed.
IntFault ParseGoInt(std::string_view s, int64_t& out) {
  if (s.empty()) return IntFault::Syntax;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // A lone "0" stays decimal. "010" drops its leading zero and is read in base 8, giving 8; "08"
  // is a syntax fault because 8 is not an octal digit.
  if (s.size() > 1 && s[0] == '0') {
    // Setting bit 0x20 lowers an ASCII letter, so 0X10 and 0x10 both give 16.
    const char p = static_cast<char>(s[1] | 0x20);
    if (p == 'x') base = 16, s.remove_prefix(2);
    else if (p == 'o') base = 8, s.remove_prefix(2);
    else if (p == 'b') base = 2, s.remove_prefix(2);
    else base = 8, s.remove_prefix(1);
  }
  // Catches a sign or prefix with no digits after it, such as "-" or "0x".
  if (s.empty()) return IntFault::Syntax;
  unsigned __int128 value = 0;
  for (char c : s) {
    // Letters count from 10 and other characters become 99, which is above every base, so an
    // underscore fails the check below.
    int d = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? (c | 0x20) - 'a' + 10 : 99;
    if (d >= base) return IntFault::Syntax;
    value = value * unsigned(base) + unsigned(d);
    // Holds the value at 2^64, above both limits, so a long number cannot wrap around. The loop
    // goes on to the end, so a bad digit after an overflow is still a syntax fault.
    if (value > (unsigned __int128)(1) << 64) value = (unsigned __int128)(1) << 64;
  }
  // The negative side reaches one further: -9223372036854775808 is accepted, the same digits
  // without the sign are out of range.
  const unsigned __int128 limit = negative ? (unsigned __int128)(std::numeric_limits<int64_t>::max()) + 1
                                           : (unsigned __int128)(std::numeric_limits<int64_t>::max());
  if (value > limit) return IntFault::Range;
  // Negates in 128 bits, because the magnitude 2^63 does not fit in int64_t.
  out = negative ? int64_t(-(__int128)value) : int64_t(value);
  return IntFault::None;
}


}  // namespace


void FlagSet::Bool(bool* target, std::string_view name, bool dflt, std::string_view) {
  *target = dflt;
  flags_[std::string(name)] = target;
}
void FlagSet::String(std::string* target, std::string_view name, std::string_view dflt, std::string_view) {
  *target = std::string(dflt);
  flags_[std::string(name)] = target;
}
void FlagSet::Int(int* target, std::string_view name, int dflt, std::string_view) {
  *target = dflt;
  flags_[std::string(name)] = target;
}
void FlagSet::Int64(int64_t* target, std::string_view name, int64_t dflt, std::string_view) {
  *target = dflt;
  flags_[std::string(name)] = target;
}
void FlagSet::Strings(std::vector<std::string>* target, std::string_view name, std::string_view) {
  // Emptied only here. Parse appends, so a second Parse on the same set adds to what the first one
  // collected.
  target->clear();
  flags_[std::string(name)] = target;
}

// Converts one value and stores it through the pointer the variant holds. The last branch serves
// both integer types.
common::Result<> FlagSet::Set(const std::string& name, const Target& target, std::string_view value) {
  auto quoted = [&] { return util::Quote(value, util::QuoteStyle::kBytes); };
  auto invalid = [&](IntFault f) {
    return common::Fail(Err(fmt::format("invalid value {} for flag -{}: {}", quoted(), name,
                                        f == IntFault::Range ? "value out of range" : "parse error")));
  };
  if (auto* b = std::get_if<bool*>(&target)) {
    if (auto parsed = assist::ParseBoolWord(value)) {
      **b = *parsed;
    } else {
      return common::Fail(Err(fmt::format("invalid boolean value {} for -{}: parse error", quoted(), name)));
    }
  } else if (auto* s = std::get_if<std::string*>(&target)) {
    **s = std::string(value);
  } else if (auto* list = std::get_if<std::vector<std::string>*>(&target)) {
    (*list)->emplace_back(value);
  } else {
    int64_t v = 0;
    if (IntFault f = ParseGoInt(value, v); f != IntFault::None) return invalid(f);
    if (auto* i = std::get_if<int*>(&target)) {
      // A number can fit 64 bits and still not an int: 99999999999 passes ParseGoInt and is
      // refused here.
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return invalid(IntFault::Range);
      **i = int(v);
    } else {
      **std::get_if<int64_t*>(&target) = v;
    }
  }
  return {};
}

common::Result<> FlagSet::Parse(const std::vector<std::string>& words) {
  args_.clear();
  size_t i = 0;
  for (; i < words.size(); ++i) {
    const std::string& w = words[i];
    // A lone "-" is too short to be an option, so it ends the options and stays in Args().
    if (w.size() < 2 || w[0] != '-') break;
    size_t dashes = 1;
    if (w[1] == '-') {
      dashes = 2;
      if (w.size() == 2) {
        ++i;  // "--" ends the options and is dropped
        break;
      }
    }
    std::string name = w.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return common::Fail(Err(fmt::format("bad flag syntax: {}", w)));
    }
    std::optional<std::string> value;
    // Splits at the first "=", so "-e=a=b" gives e the value "a=b". "-e=" gives an empty value,
    // which differs from no value.
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    auto it = flags_.find(name);
    if (it == flags_.end()) {
      // Reached only when the name is not declared, so a tool may declare its own help or h.
      if (name == "help" || name == "h") return common::Fail(Err("flag: help requested"));
      return common::Fail(Err(fmt::format("flag provided but not defined: -{}", name)));
    }
    // A boolean does not take the next word: "-r false" sets r to true and leaves "false" as the
    // first positional word.
    if (std::holds_alternative<bool*>(it->second) && !value) {
      *std::get<bool*>(it->second) = true;
      continue;
    }
    if (!value) {
      if (i + 1 >= words.size()) return common::Fail(Err(fmt::format("flag needs an argument: -{}", name)));
      // Takes the next word whatever it looks like, even one that starts with a dash or is "--".
      value = words[++i];
    }
    if (auto r = Set(name, it->second, *value); !r) return r;
  }
  // i is the number of words used up, including a dropped "--" but not the word that stopped the
  // loop.
  args_.assign(words.begin() + std::ptrdiff_t(std::min(i, words.size())), words.end());
  return {};
}

}  // namespace orvex::storagetool::framework
