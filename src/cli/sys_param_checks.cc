#include "cli/sys_param_checks.h"

#include <algorithm>

#include "cli/dispatch.h"
#include "cli/system_help.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "config/param_tables.h"
#include "model/command.h"

namespace orvex::cli {
namespace {

using Groups = std::vector<std::vector<std::string_view>>;

const Groups& OutputGroups() {
  static const Groups g = {{"cli-output-rows", "cli-output-cols", "cli-output-num"}, {"cli-json-filter"}};
  return g;
}

const Groups& CredentialGroups() {
  static const Groups g = {
      {"access-key", "secret-key", "security-token"}, {"username", "password", "domain"}, {"X-Auth-Token"},
      {"cli-source-profile"}};
  return g;
}

bool InGroup(const std::vector<std::string_view>& group, std::string_view name) {
  for (std::string_view member : group)
    if (name == member || name == config::CliFormOf(member)) return true;
  return false;
}

// -1: the table does not decide; else 1 for a conflict, 0 for none.
int GroupConflict(const Groups& groups, std::string_view key, std::string_view candidate) {
  int keyGroup = -1, candidateGroup = -1;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (InGroup(groups[i], key)) keyGroup = int(i);
    if (InGroup(groups[i], candidate)) candidateGroup = int(i);
    if (keyGroup >= 0 && candidateGroup >= 0) return keyGroup != candidateGroup ? 1 : 0;
  }
  return -1;
}

bool IsConfigureSetOption(std::string_view candidate) {
  for (const std::string& name : config::GetConfigureSetParams())
    if (candidate == name || candidate == config::CliFormOf(name)) return true;
  return false;
}

}  // namespace

bool isTheSameParam(std::string_view key, std::string_view name) {
  if (common::EqualFold(name, "-y")) return common::EqualFold(key, name);
  const std::string dashed = "--" + std::string(name);
  if (IsFlag(dashed)) return common::EqualFold(key, dashed);
  return key == name;
}

bool isConflictParam(std::string_view key, std::string_view value, std::string_view candidate) {
  if (isTheSameParam(key, candidate)) return true;
  for (const Groups* table : {&OutputGroups(), &CredentialGroups()}) {
    const int decided = GroupConflict(*table, key, candidate);
    if (decided >= 0) return decided == 1;
  }
  if (key != "cli-custom") return false;
  if (UnquoteValue(value) == "true") return candidate != "cli-profile" && IsConfigureSetOption(candidate);
  return IsConfigureSetOption(candidate);
}

void enterTypedOption(model::Context& ctx, std::string_view word, bool evenEmpty) {
  auto [name, value] = model::GetParamDetail(word);
  if (value.empty() && !evenEmpty) return;
  auto param = common::MakeInputParam(value);
  param->IsCustom = value.starts_with("custom.");
  ctx.InputParams[name] = std::move(param);
}

bool checkSysParamLegal(const Complete& request, model::Context& ctx, const std::vector<std::string>& allowed) {
  const std::string& current = request.CurrentArgs;
  if (current.starts_with("--") && current.find('=') != std::string::npos) enterTypedOption(ctx, current, true);
  for (const auto& [key, param] : ctx.InputParams) {
    const bool legal = std::any_of(allowed.begin(), allowed.end(), [&key](const std::string& name) {
      if (isHiddenOption(name)) return false;
      if (common::EqualFold(key, "--debug") || common::EqualFold(key, "-y") || common::EqualFold(key, "--help"))
        return true;
      return isTheSameParam(key, config::CliFormOf(name));
    });
    if (!legal) return false;
  }
  return true;
}

bool checkSysParamLegalWhenOnlyService(const Complete& request, model::Context& ctx) {
  const auto table = model::GetSystemParamMap();
  auto command = table.find(ctx.Command->Service);
  std::vector<std::string> allowed;
  if (command == table.end()) {
    allowed = {"--debug", "-y", "--help"};
  } else {
    for (const auto& [op, list] : command->second) {
      for (std::string& name : list())
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) allowed.push_back(std::move(name));
    }
  }
  return checkSysParamLegal(request, ctx, allowed);
}

}  // namespace orvex::cli
