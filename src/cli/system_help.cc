/*
 * Builds the help shown when no service is named and supplies the option, command and service
 * lists it is made of. SystemHelp picks the short or full layout from the command's help flag and
 * calls the other functions in print order. Plain text goes to the context's writer and styled
 * labels go through the console helpers, so a line made of both comes out whole when the two lead
 * to the same stream. The edition in use decides which options are hidden, and a failed service
 * lookup is printed without stopping the help.
 */
#include "cli/system_help.h"

#include <algorithm>
#include <set>

#include "cli/operation_help.h"
#include "cli/service_match.h"
#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/text.h"
#include "config/help_texts.h"
#include "config/param_tables.h"
#include "model/builtin_commands.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

// The station is read on each call, so isHiddenOption follows a change of edition although its
// name sets are built once.
bool ShortModeEdition() {
  const std::string_view s = config::Station();
  return s == "cn" || s == "intl";
}

std::ostream& WriterOf(model::Context& ctx) { return ctx.Write ? *ctx.Write : common::ConsoleStream(); }

void Write(std::ostream& w, std::string_view text) { common::WriteText(&w, text); }

}  // namespace

// optionHelp prints in this order. A name added here also needs an entry in the description table,
// otherwise its own name is printed as its description.
std::vector<std::string> getSysParams() {
  return {"help",          "debug",           "dryrun",
          "skeleton",      "interactive",     "cli-region",
          "cli-endpoint",  "cli-access-key",  "cli-secret-key",
          "cli-x-auth-token", "cli-security-token", "cli-username",
          "cli-password",  "cli-domain",      "cli-domain-id",
          "cli-project-id", "cli-profile",    "cli-mode",
          "cli-jsonInput", "cli-connect-timeout", "cli-read-timeout",
          "cli-retry-count", "cli-output",    "cli-query",
          "cli-output-num", "cli-skip-secure-verify", "cli-agency-domain-id",
          "cli-agency-domain-name", "cli-agency-name", "cli-source-profile",
          "cli-waiter",    "cli-auth-type",   "cli-x-project-id"};
}

// The sets hold short and long spellings side by side, since names are compared exactly.
// std::less<> lets a string_view be looked up without building a string.
bool isHiddenOption(std::string_view name) {
  static const std::set<std::string, std::less<>> everywhere = {
      "output-rows", "output-cols", "json-filter", "cli-output-rows", "cli-output-cols", "cli-json-filter"};
  static const std::set<std::string, std::less<>> shortMode = {
      "X-Auth-Token", "cli-x-auth-token", "username", "password", "domain", "cli-username", "cli-password",
      "cli-domain"};
  if (everywhere.contains(name)) return true;
  return ShortModeEdition() && shortMode.contains(name);
}

void optionHelp(std::ostream& w, bool all) {
  Write(w, common::GetMessage(all ? "OPTIONS_TIPS" : "COMMON_OPTIONS_TIPS") + "\n");
  const std::map<std::string, std::string> desc = config::GetSysParamDescTip();
  const std::vector<std::string> names =
      all ? getSysParams() : std::vector<std::string>{"help", "debug", "interactive"};
  for (const std::string& name : names) {
    if (isHiddenOption(name)) continue;
    auto it = desc.find(name);
    // The pieces are views into either `name` or the entry in `desc`, so both must outlive the
    // inner loop.
    const std::vector<std::string_view> pieces = common::Split(it == desc.end() ? name : it->second, '\n');
    for (size_t i = 0; i < pieces.size(); ++i) {
      // Only the first piece carries the option name; further lines of a description get a blank
      // label of the same width and stay aligned. "--help" has 6 characters and is padded with 20
      // spaces to 26.
      common::NoteWithOutLineWrap(common::Sprintf("  %-26s", i == 0 ? "--" + name : std::string()));
      Write(w, std::string(pieces[i]) + "\n");
    }
  }
}

std::vector<Suggest> buildSystemCommandSuggest() {
  std::vector<Suggest> out;
  for (const model::BuiltinCommand& c : model::BuiltinCommands()) {
    if (!model::BuiltinOffered(c)) continue;
    // update's help line names the product, formatted afresh each time.
    out.push_back({std::string(c.name), c.name == "update" ? common::GetMessageWithOneParam(c.helpKey, util::ProductName)
                                                            : common::GetMessage(c.helpKey)});
  }
  return out;
}

void displayAvailableServices(model::Context& ctx) {
  std::ostream& w = WriterOf(ctx);
  Write(w, common::GetMessage("AVAILABLE_SERVICES_TIPS") + "\n");
  MatchSources& src = MatchSourcesSlot();
  common::Result<std::vector<resource::ServiceDefinition>> services;
  // An offline command reads the local source only; without a command the online list is used.
  if (ctx.Command && ctx.Command->IsOffline()) {
    services = src.offlineServices();
  } else if (auto online = src.onlineServices()) {
    services = std::move(online->list);
  } else {
    services = common::Fail(online.error());
  }
  if (!services) {
    common::Errorln(services.error());
    // Only this section ends here; SystemHelp carries on with the lines that follow the list.
    return;
  }
  std::vector<std::string> names;
  for (const resource::ServiceDefinition& s : *services) {
    // Unnamed services are dropped and repeated names kept once: QVM, "", CMP, QVM becomes CMP,
    // QVM after the sort.
    if (s.Service.Text.empty()) continue;
    if (std::find(names.begin(), names.end(), s.Service.Text) != names.end()) continue;
    names.push_back(s.Service.Text);
  }
  std::sort(names.begin(), names.end());
  // A true result means the columns are already printed; otherwise the names follow one per line.
  if (sliceColumnPrint(names)) return;
  for (const std::string& name : names) Write(w, "  " + name + "\n");
}

void SystemHelp(model::Context& ctx) {
  std::ostream& w = WriterOf(ctx);
  // A context without a command gets the short help.
  const bool help = ctx.Command && ctx.Command->GetHelp();
  const std::string_view station = config::Station();
  const std::string& cli = util::CliName;
  config::ShowCliInfo(w);
  if (!help) common::PrintEditionLogo(&w, station);
  Write(w, common::GetMessage("USAGE_TIPS") + "\n  " + cli +
               " [options] <service> <operation> [--param1=paramValue1 --param2=paramValue2  ...]\n\n" +
               common::GetMessage("SIMPLE_TIPS") + "\n  " + cli + " QVM NovaListServers --cli-region=xxx\n\n");
  if (help) {
    optionHelp(w, true);
    Write(w, std::string("\n") + common::GetMessage("SYSTEM_COMMAND_TIPS") + "\n");
    for (const Suggest& s : buildSystemCommandSuggest()) {
      common::NoteWithOutLineWrap(common::Sprintf("  %-20s", s.Text));
      Write(w, s.Description + "\n");
    }
    Write(w, "\n");
    displayAvailableServices(ctx);
  } else {
    Write(w, common::GetMessage("SYSTEM_COMMAND_TIPS") + "\n");
    std::string words;
    // The separator is put before every word but the first, giving "configure | update | meta".
    for (const Suggest& s : buildSystemCommandSuggest()) words += (words.empty() ? "" : " | ") + s.Text;
    common::Noteln("  " + words + "\n");
    optionHelp(w, false);
    Write(w, "\n");
    displayAvailableServices(ctx);
    Write(w, "\n");
    common::Infoln(common::GetMessageWithOneParam("CONFIGURE_INIT_FIRST_TIPS", cli));
    Write(w, "\n");
    common::Infoln(common::GetMessageWithThreeParam("CLI_HELP_TIPS", cli, util::ProductName, cli));
  }
  common::Infoln(std::string("\n") +
                 common::GetMessageWithOneParam("GET_MORE_INFORMATION_TIPS",
                                                common::GetSupportUrl(common::docProductIntro, station)) +
                 "\n");
}

}  // namespace orvex::cli
