// A small command library for the cluster commands: named sub-commands with
// descriptions, typed flags bound to variables, required-flag checks and
// generated help and usage texts.
#pragma once

#include <functional>
#include <memory>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace orvex::clusteraccess::cmdline {

// Text the cluster service sent, as written to `stream`: escaped when the
// stream is the process's standard output or error and that is a terminal
// (common::TerminalText), byte for byte otherwise.
std::string TerminalText(const std::ostream& stream, std::string_view text);

class Command;
// The action of a command; positional arguments are passed on.
using Action = std::function<common::Result<void>(Command&, const std::vector<std::string>& args)>;

struct Flag {
  std::string name;
  std::string usage;
  bool isBool = false;
  bool required = false;
  bool changed = false;  // given on the command line, even with an empty value
  std::string* text = nullptr;
  bool* boolean = nullptr;
  std::string defaultText;  // as shown in the usage
};

class Command {
 public:
  std::string Use, Short, Long, Version;  // Version: see SetVersion
  // How usage texts name a command without a use word (the root).
  std::string DisplayName;
  Action Run;

  // Declares a flag and resets its variable to the default.
  void AddText(std::string name, std::string* target, std::string def, std::string usage);
  void AddBool(std::string name, bool* target, bool def, std::string usage);
  void MarkRequired(const std::string& name);
  // Sets the version and declares the switch "--version" that prints it.
  void SetVersion(std::string version);
  void AddCommand(std::unique_ptr<Command> child);

  // Runs one command line: the first argument names the sub-command (a
  // command without sub-commands, or a first argument that is a flag, has
  // its own flags parsed at once). Help and the version go to `out`. A parsing failure prints "Error: <message>" and the usage to
  // `err`; a failing action prints "Error: <message>" (escaped on a terminal: TerminalText). Returns 0 or 1.
  int Execute(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  // The part after the command name of "Usage:", the flags and their texts.
  std::string UsageText() const;
  // The long description (else the short one), a blank line and the usage.
  std::string HelpText() const;
  const std::vector<std::unique_ptr<Command>>& Commands() const { return children_; }
  const Flag* FindFlag(std::string_view name) const;
  // Where an action prints its result: the `out` of the running Execute.
  std::ostream& Out() const { return *out_; }

 private:
  // Parses flags into their variables; the positional words remain.
  common::Result<std::vector<std::string>> parseFlags(const std::vector<std::string>& args, bool& help);
  common::Result<void> checkRequired() const;
  std::string path() const;

  std::vector<Flag> flags_;
  std::vector<std::unique_ptr<Command>> children_;
  Command* parent_ = nullptr;
  std::ostream* out_ = &std::cout;
  bool versionRequested_ = false;
};

}  // namespace orvex::clusteraccess::cmdline
