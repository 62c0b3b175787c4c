// The storage tool's option parser: one dash ("--name" reads as "-name"),
// "-name=value" or "-name value", booleans set by their name alone, "--"
// ends the options, and the first word that is not an option ends them too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/errors.h"

namespace orvex::storagetool::framework {

class FlagSet {
 public:
  // Each declaration sets the target to its default at once. A later
  // declaration of the same name replaces the earlier.
  void Bool(bool* target, std::string_view name, bool dflt, std::string_view usage);
  void String(std::string* target, std::string_view name, std::string_view dflt, std::string_view usage);
  void Int(int* target, std::string_view name, int dflt, std::string_view usage);
  void Int64(int64_t* target, std::string_view name, int64_t dflt, std::string_view usage);
  // A repeatable text option: every occurrence appends.
  void Strings(std::vector<std::string>* target, std::string_view name, std::string_view usage);

  bool Declared(std::string_view name) const { return flags_.contains(std::string(name)); }

  // Parses `words`; the words from the first positional one on are Args().
  // Errors, as the tool prints them: "flag provided but not defined: -%s",
  // "bad flag syntax: %s", "flag needs an argument: -%s",
  // "invalid value %q for flag -%s: parse error" (or "value out of range"),
  // "invalid boolean value %q for -%s: parse error", "flag: help requested".
  common::Result<> Parse(const std::vector<std::string>& words);
  const std::vector<std::string>& Args() const { return args_; }

 private:
  using Target = std::variant<bool*, std::string*, int*, int64_t*, std::vector<std::string>*>;
  common::Result<> Set(const std::string& name, const Target& target, std::string_view value);
  std::map<std::string, Target> flags_;
  std::vector<std::string> args_;
};

}  // namespace orvex::storagetool::framework
