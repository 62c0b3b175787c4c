/*
 * Creates commands and contexts, splits command-line words into names and values, and derives the
 * table of allowed parameters from the built-in commands. Both kinds of context are completed in
 * one helper, so they differ only in the command they carry. Replacement parameter lists live in
 * one process-wide object that the table's entries consult when they are called.
 */
#include "model/context.h"

#include <map>
#include <utility>

#include "config/param_tables.h"
#include "model/builtin_commands.h"
#include "common/run_mode.h"

namespace orvex::model {

std::shared_ptr<Command> NewCommand() {
  auto cmd = std::make_shared<Command>();
  cmd->cmdScenarios = std::make_shared<model::cmdScenarios>();
  return cmd;
}

// Configuration and profile are shared, not copied: a change made through this command is seen by
// their other holders.
std::shared_ptr<Command> NewMiddleCommand(std::shared_ptr<config::Conf> conf,
                                          std::shared_ptr<config::Profile> profile) {
  auto cmd = NewCommand();
  cmd->Conf = std::move(conf);
  cmd->Profile = std::move(profile);
  return cmd;
}

namespace {

// A field that both kinds of context need belongs here, so that neither can lack it.
std::shared_ptr<Context> contextFor(std::shared_ptr<Command> cmd) {
  auto ctx = std::make_shared<Context>();
  ctx->Command = std::move(cmd);
  ctx->ProjectIdParam = common::MakeInputParam();
  ctx->DomainIdParam = common::MakeInputParam();
  return ctx;
}

}  // namespace

std::shared_ptr<Context> NewContext() { return contextFor(NewCommand()); }

std::shared_ptr<Context> NewMiddleContext(std::shared_ptr<config::Conf> conf,
                                          std::shared_ptr<config::Profile> profile) {
  return contextFor(NewMiddleCommand(std::move(conf), std::move(profile)));
}

// Compares the whole word, so `--help=x` is no flag and GetParamDetail splits it into help and x.
bool IsNoValueParam(std::string_view word) {
  static constexpr std::string_view kFlags[] = {"--help",   "--debug",       "-y",        "--clear",
                                                "--dryrun", "--interactive", "--skeleton"};
  for (auto f : kFlags) {
    if (common::EqualFold(word, f)) return true;
  }
  return false;
}

std::pair<std::string, std::string> GetParamDetail(std::string_view word) {
  // Has to come before the dash handling, which would turn `--help` into `help` and give nothing
  // for `-y`.
  if (IsNoValueParam(word)) return {std::string(word), ""};
  if (!word.starts_with("--")) return {"", ""};
  // The first "=" splits the word: in `--a=b=c` it is at 3, giving the name `a` and the value
  // `b=c`.
  auto p = word.find('=');
  if (p == std::string_view::npos) return {std::string(word.substr(2)), ""};
  // Nothing follows the "=": `--name=` has it at 6 of 7 characters, so four characters from
  // position 2 form the name.
  if (p == word.size() - 1) {
    if (word == "--=") return {"--=", ""};
    return {std::string(word.substr(2, p - 2)), ""};
  }
  // The word starts with two dashes, so the position is at least 2, and exactly 2 means an empty
  // name.
  if (p > 2) return {std::string(word.substr(2, p - 2)), std::string(word.substr(p + 1))};
  return {"", ""};  // "--=" followed by more
}

namespace {

SystemParamLists& installedLists() {
  static SystemParamLists lists;
  return lists;
}

// The installed list operation when there is one, else config's; chosen
// when the entry is called, so a later installation still applies.
ParamListFn listOf(ParamListFn SystemParamLists::*member, std::vector<std::string> (*fallback)()) {
  return [member, fallback] {
    const auto& fn = installedLists().*member;
    return fn ? fn() : fallback();
  };
}

}  // namespace

// Replaces all the lists together; a member left empty puts its entry back on config's list.
void SetSystemParamLists(SystemParamLists lists) { installedLists() = std::move(lists); }

SystemParamMap GetSystemParamMap() {
  using L = SystemParamLists;
  // Lists that an installed list operation may replace, by table entry.
  static const std::map<std::pair<std::string_view, std::string_view>, ParamListFn SystemParamLists::*> replaceable = {
      {{"configure", "set"}, &L::ConfigureSet},   {{"configure", "show"}, &L::ConfigureShow},
      {{"configure", "delete"}, &L::ConfigureDelete}, {{"configure", "list"}, &L::ConfigureList},
      {{"configure", "sso"}, &L::ConfigureSso},   {{"log", "set"}, &L::LogSet},
      {{"template", "list"}, &L::TemplateList},   {{"template", "download"}, &L::TemplateDownload},
      {{"meta", "download"}, &L::MetaDownload},   {{"update", ""}, &L::Update},
  };
  SystemParamMap m;
  for (const BuiltinCommand& command : BuiltinCommands()) {
    for (const BuiltinOperation& op : command.operations) {
      // Auto-complete's operations have no option list, so that command gets no entry, like
      // version and vlt, which have no operations. Operation conditions are checked now, when the
      // table is built; the command's own condition is not, so template is present on every
      // station.
      if (!op.options || (op.offered && !op.offered())) continue;
      // Update's unnamed operation is found under the empty word, as in the map above. Entries
      // without a match, such as `log show`, use their own list directly.
      auto it = replaceable.find({command.name, op.name});
      m[std::string(command.name)][std::string(op.name)] =
          it == replaceable.end() ? ParamListFn(op.options) : listOf(it->second, op.options);
    }
  }
  return m;
}

}  // namespace orvex::model
