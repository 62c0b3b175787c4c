// The one table of the client's built-in commands (configure, update, meta,
// version, auto-complete, log, template and the storage-tool word vlt): the
// editions that offer each, its operations with their allowed options and
// help keys, whether it sends requests, and its handler. Dispatch, the
// system help, the option checks and completion all read it, so a new
// command is one entry.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::model {

struct Context;

// The names of the options an operation allows (short forms where one exists).
using OptionListFn = std::vector<std::string> (*)();

struct BuiltinOperation {
  std::string_view name;     // "" for a command without operation word (update)
  std::string_view helpKey;  // message key of its one-line description; "" for none
  OptionListFn options;      // allowed options
  bool (*offered)() = nullptr;     // edition condition; null: every edition
  bool hiddenInInteractive = false;  // not suggested inside the interactive shell
  bool sendsRequests = false;        // for commands that send per operation
};

// When a command sends network requests (so TLS and time-out options apply).
enum class SendsRequests {
  Never,
  ByOperation,  // only its operations marked sendsRequests, never with --help
  AlwaysButHelp,
  Always,
};

struct BuiltinCommand {
  std::string_view name;     // lower case
  std::string_view helpKey;  // message key of its help line; update's takes the product name
  bool (*offered)() = nullptr;  // edition condition for the command lists; null: always
  bool outsideInteractiveOnly = false;
  SendsRequests sends = SendsRequests::Never;
  // In suggestion order. Commands without operations (version, vlt) have
  // none; update has the one unnamed operation.
  std::vector<BuiltinOperation> operations;
  bool helpSortsOperations = false;  // its operations page lists them sorted
  bool suggestsOperations = false;   // completion offers its operation words
};

// The table, in the order of the system help's command list.
const std::vector<BuiltinCommand>& BuiltinCommands();
// The entry named `word` exactly (lower case), whatever the edition; null
// when none.
const BuiltinCommand* FindBuiltinCommand(std::string_view word);
// The operation named `op` exactly among those the edition offers; null when none.
const BuiltinOperation* FindBuiltinOperation(const BuiltinCommand& cmd, std::string_view op);
// The command is offered now: its edition condition holds and, for the
// storage tool, the run is outside the interactive shell.
bool BuiltinOffered(const BuiltinCommand& cmd);
// The operation words the edition offers, in table order; `interactive`
// drops those hidden in the shell.
std::vector<std::string> BuiltinOperationNames(const BuiltinCommand& cmd, bool interactive = false);
// The same words in the order of the command's help page and operation check.
std::vector<std::string> HelpOperationNames(const BuiltinCommand& cmd);

// Whether the command with the operation word `operation` (lower case)
// sends network requests; `help` when --help was typed.
bool BuiltinSendsRequests(const BuiltinCommand& cmd, std::string_view operation, bool help);

// Handlers of the built-in commands, installed once at start-up by the
// program entry, which sees every command's code.
using BuiltinHandler = std::function<void(Context&)>;
struct BuiltinHandlerEntry {
  std::string_view name;
  BuiltinHandler handler;
};
// REQUIRES: one entry per table entry with operations or a handler of its
// own (every command but vlt, which the dispatcher hands over earlier).
// Returns the names that have no table entry or that the table misses.
std::vector<std::string> InstallBuiltinHandlers(std::vector<BuiltinHandlerEntry> handlers);
// The installed handler of `name`; null when none was installed.
const BuiltinHandler* FindBuiltinHandler(std::string_view name);

}  // namespace orvex::model
