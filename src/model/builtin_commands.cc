/*
 * Builds the command table on first use, answers lookups from it, and keeps the installed handlers
 * in a map of their own. The table stores edition conditions as function pointers, which the
 * lookups call each time, so a change of station takes effect without rebuilding anything.
 * Pointers to commands and operations lead into the static table and stay valid while the program
 * runs. Handlers have to be installed before a handler lookup can find one, and the next
 * installation ends the life of handler pointers given out earlier.
 */
#include "model/builtin_commands.h"

#include <algorithm>
#include <map>

#include "common/run_flags.h"
#include "config/param_tables.h"

namespace orvex::model {
namespace {

// The table keeps this function's address, not its answer, so the station is read again at each
// check.
bool CnOnly() { return config::Station() == "cn"; }

std::vector<BuiltinCommand> MakeTable() {
  using config::GetNonParams;
  // Operations are filled by position: after the option list come offered, hiddenInInteractive and
  // sendsRequests. So `nullptr, true` hides `init` in the shell, and `nullptr, false, true` marks
  // `download` as sending. A field inserted in the middle of BuiltinOperation would shift these
  // values.
  return {
      {.name = "configure",
       .helpKey = "CONFIG_HELP_TIPS",
       .sends = SendsRequests::ByOperation,
       .operations = {{"init", "CONFIG_INIT_USAGE_TIPS", GetNonParams, nullptr, true},
                      {"set", "CONFIG_SET_USAGE_TIPS", config::GetConfigureSetParams},
                      {"list", "CONFIG_LIST_USAGE_TIPS", config::GetConfigureListParams},
                      {"show", "CONFIG_SHOW_USAGE_TIPS", config::GetConfigureShowParams},
                      {"delete", "CONFIG_DELETE_USAGE_TIPS", config::GetConfigureDeleteParams},
                      {"test", "CONFIG_TEST_USAGE_TIPS", GetNonParams},
                      {"clear", "CONFIG_CLEAR_USAGE_TIPS", GetNonParams},
                      {"sso", "CONFIG_SSO_USAGE_TIPS", config::GetConfigureSsoParams, config::InSsoStations, false,
                       true}},
       .suggestsOperations = true},
      {.name = "update",
       .helpKey = "UPDATE_USAGE_TIPS",
       .sends = SendsRequests::AlwaysButHelp,
       .operations = {{"", "", config::GetUpdateParams}}},
      {.name = "meta",
       .helpKey = "META_USAGE_TIPS",
       .sends = SendsRequests::ByOperation,
       .operations = {{"download", "META_DOWNLOAD_USAGE_TIPS", config::GetMetaDownloadParams, nullptr, false, true},
                      {"clear", "META_CLEAR_USAGE_TIPS", GetNonParams}},
       .helpSortsOperations = true,
       .suggestsOperations = true},
      {.name = "version", .helpKey = "VERSION_USAGE_TIPS"},
      {.name = "auto-complete",
       .helpKey = "AUTO_COMPLETE_HELP_TIPS",
       .operations = {{"on", "AUTO_COMPLETE_ON_USAGE_TIPS", nullptr},
                      {"off", "AUTO_COMPLETE_Off_USAGE_TIPS", nullptr}},
       .suggestsOperations = true},
      {.name = "log",
       .helpKey = "LOG_HELP_TIPS",
       .operations = {{"set", "LOG_SET_USAGE_TIPS", config::GetLogSetParams},
                      {"show", "LOG_SHOW_USAGE_TIPS", GetNonParams}},
       .suggestsOperations = true},
      {.name = "template",
       .helpKey = "TEMPLATE_HELP_TIPS",
       .offered = CnOnly,
       .sends = SendsRequests::AlwaysButHelp,
       .operations = {{"list", "TEMPLATE_LIST_USAGE_TIPS", config::GetTemplateListParams},
                      {"download", "TEMPLATE_DOWNLOAD_USAGE_TIPS", config::GetTemplateDownloadParams}},
       .suggestsOperations = true},
      {.name = "vlt",
       .helpKey = "VLT_HELP_TIPS",
       .offered = config::InStorageToolStations,
       .outsideInteractiveOnly = true,
       .sends = SendsRequests::Always},
  };
}

// std::less<> lets a string_view be looked up without first building a std::string.
std::map<std::string, BuiltinHandler, std::less<>>& Handlers() {
  static std::map<std::string, BuiltinHandler, std::less<>> handlers;
  return handlers;
}

}  // namespace

const std::vector<BuiltinCommand>& BuiltinCommands() {
  static const std::vector<BuiltinCommand> table = MakeTable();
  return table;
}

const BuiltinCommand* FindBuiltinCommand(std::string_view word) {
  for (const BuiltinCommand& c : BuiltinCommands())
    if (c.name == word) return &c;
  return nullptr;
}

// An empty `op` matches update's unnamed operation. An operation whose condition fails counts as
// absent, so `sso` gives null on a station without single sign-on.
const BuiltinOperation* FindBuiltinOperation(const BuiltinCommand& cmd, std::string_view op) {
  for (const BuiltinOperation& o : cmd.operations)
    if (o.name == op && (!o.offered || o.offered())) return &o;
  return nullptr;
}

bool BuiltinOffered(const BuiltinCommand& cmd) {
  if (cmd.offered && !cmd.offered()) return false;
  return !(cmd.outsideInteractiveOnly && common::InteractiveFlag);
}

std::vector<std::string> BuiltinOperationNames(const BuiltinCommand& cmd, bool interactive) {
  std::vector<std::string> names;
  for (const BuiltinOperation& o : cmd.operations) {
    // The unnamed operation is no word to type, so update yields an empty list.
    if (o.name.empty() || (o.offered && !o.offered())) continue;
    if (interactive && o.hiddenInInteractive) continue;
    names.emplace_back(o.name);
  }
  return names;
}

std::vector<std::string> HelpOperationNames(const BuiltinCommand& cmd) {
  std::vector<std::string> names = BuiltinOperationNames(cmd);
  // Sorts the copy only; the table order, which completion relies on, stays as it is.
  if (cmd.helpSortsOperations) std::sort(names.begin(), names.end());
  return names;
}

// Replaces the whole set, so an empty list uninstalls everything. The result names unknown entries
// first, in the order given, then uncovered commands in table order.
std::vector<std::string> InstallBuiltinHandlers(std::vector<BuiltinHandlerEntry> handlers) {
  std::vector<std::string> mismatched;
  auto& installed = Handlers();
  installed.clear();
  for (BuiltinHandlerEntry& e : handlers) {
    if (!FindBuiltinCommand(e.name)) mismatched.emplace_back(e.name);
    // Of two entries with one name the later wins. A name unknown to the table is reported but
    // still stored.
    installed[std::string(e.name)] = std::move(e.handler);
  }
  for (const BuiltinCommand& c : BuiltinCommands())
    if (c.name != "vlt" && !installed.contains(c.name)) mismatched.emplace_back(c.name);
  return mismatched;
}

bool BuiltinSendsRequests(const BuiltinCommand& cmd, std::string_view operation, bool help) {
  switch (cmd.sends) {
    case SendsRequests::Never: return false;
    case SendsRequests::Always: return true;
    case SendsRequests::AlwaysButHelp: return !help;
    case SendsRequests::ByOperation: {
      // With help ruled out, the operation's own mark decides: `meta download` sends, `meta clear`
      // does not, and an unknown word counts as not sending.
      if (help) return false;
      // Any edition's operation word: one the edition lacks fails later, in its handler.
      for (const BuiltinOperation& op : cmd.operations)
        if (op.name == operation) return op.sendsRequests;
      return false;
    }
  }
  // Reached only by a value outside the enumerators, which is treated as sending.
  return true;
}

const BuiltinHandler* FindBuiltinHandler(std::string_view name) {
  auto it = Handlers().find(name);
  // An entry holding an empty function counts as not installed, since calling it would throw
  // std::bad_function_call.
  return it == Handlers().end() || !it->second ? nullptr : &it->second;
}

}  // namespace orvex::model
