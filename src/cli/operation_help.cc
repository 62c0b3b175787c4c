#include "cli/operation_help.h"

#include <algorithm>

#include "cli/service_help.h"
#include "cli/service_match.h"
#include "cli/skeleton.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "common/typed_names.h"
#include "config/param_tables.h"
#include "util/paths.h"
#include "util/terminal_size.h"

namespace orvex::cli {
namespace {

common::Result<resource::OperationList> ServiceOperations(model::Command& cmd) {
  MatchSources& src = MatchSourcesSlot();
  if (cmd.IsOffline()) return src.offlineOperations(cmd);
  auto online = src.onlineOperations(cmd);
  if (!online) return common::Fail(online.error());
  return std::move(online->list);
}

void Write(std::ostream& w, std::string_view text) { common::WriteText(&w, text); }

}  // namespace

std::vector<std::string>& ClusterCommandNames() {
  static std::vector<std::string> names = {"list-cluster", "token", "update-kubeconfig"};
  return names;
}

void printServiceOperations(model::Command& cmd, std::ostream& w) {
  auto list = ServiceOperations(cmd);
  if (!list) {
    common::WriteText(nullptr, "\n");
    common::Errorln(list.error());
    return;
  }
  std::vector<std::string> names = getParamMessage(*list);
  if (common::EqualFold(cmd.Service, "qke") && config::InClusterCommandStations()) {
    for (const std::string& n : ClusterCommandNames()) names.push_back(n);
  }
  Write(w, "Available Operations:\n");
  if (!sliceColumnPrint(names)) {
    for (const std::string& n : names) common::Noteln("  " + n);
  }
  std::string hint = "\n";
  hint += common::GetMessageWithTwoParam("OPERATION_HELP_TIPS", util::CliName, cmd.Service);
  common::Infoln(hint);
}

std::vector<std::string> getParamMessage(const resource::OperationList& list) {
  std::vector<std::string> names;
  for (const auto& [key, op] : list.ApiList) {
    if (list.IsMultiple && op.Versions.size() > 1) {
      for (const std::string& v : op.Versions) names.push_back(op.Name + "/" + v);
    } else {
      names.push_back(op.Name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<Suggest> getParamSuggests(const resource::OperationList& list) {
  std::vector<Suggest> out;
  for (const auto& [key, op] : list.ApiList) {
    if (list.IsMultiple && op.Versions.size() > 1) {
      for (const std::string& v : op.Versions) {
        const std::string text = op.Name + "/" + v;
        auto it = op.Suggests.find(v);
        out.push_back({text, it == op.Suggests.end() ? text : it->second});
      }
      continue;
    }
    std::string description = op.Name;
    if (!op.Versions.empty()) {
      if (auto it = op.Suggests.find(op.Versions.front()); it != op.Suggests.end()) description = it->second;
    }
    out.push_back({op.Name, description});
  }
  sortPromptSuggest(out);
  return out;
}

void printOperationDescription(const std::string& description, std::ostream& w) {
  Write(w, "Description:\n");
  for (std::string_view piece : common::Split(common::TrimChars(common::TrimChars(description, " "), "\n"), '\n')) {
    Write(w, "  " + std::string(piece) + "\n");
  }
  common::WriteText(nullptr, "\n");
}

void printOperationMethod(const std::string& method, std::ostream& w) {
  Write(w, "Method:\n  " + std::string(common::TrimChars(common::TrimChars(method, " "), "\n")) + "\n\n");
}

void printOperationParams(model::Command& cmd, std::ostream& w) {
  std::vector<std::string> entries = {"--cli-region\n    required\tstring\t" + getRegionOrProjectUsage("cli-region")};
  std::stable_sort(cmd.Params.begin(), cmd.Params.end(), [](const common::InnerParam& a, const common::InnerParam& b) {
    if (a.Required != b.Required) return a.Required;
    return a.GetParamName() < b.GetParamName();
  });
  const std::string fullStop = UsageFullStop(cmd);
  const std::string nonType = common::GetMessage("PARAM_TYPE_NOT_DECLARED_TIPS");
  for (const common::InnerParam& p : cmd.Params) {
    if (IsHiddenParams(cmd.Service, p)) continue;
    std::string type;
    for (char c : p.ParamType) {
      if (c == '!') {
        type += nonType;
      } else {
        type += c;
      }
    }
    entries.push_back("--" + p.GetParamName() + "\n    " + (p.Required ? "required" : "optional") + "\t" + type +
                      "\t" + p.Position + "\t" + getUsage(cmd.ServiceCategory, fullStop, p));
  }
  Write(w, "Params:\n");
  for (const std::string& e : entries) Write(w, "  " + e + "\n");
}

common::Result<void> sliceColumnPrint(const std::vector<std::string>& names) {
  size_t longest = 0;
  for (const std::string& n : names) longest = std::max(longest, n.size());
  const auto [rows, cols] = getPrintRowAndCol(static_cast<int>(names.size()), static_cast<int>(longest + 2));
  if (rows == -1 && cols == -1) {
    return common::Fail(common::CliErrorType{"failed to obtain terminal width, or the terminal width is too small"});
  }
  std::vector<std::string> lines(static_cast<size_t>(rows));
  for (size_t i = 0; i < names.size(); ++i) {
    std::string& line = lines[i % static_cast<size_t>(rows)];
    line += "  " + names[i] + std::string(longest - names[i].size(), ' ');
  }
  for (const std::string& line : lines) common::Noteln(line);
  return {};
}

std::pair<int, int> getPrintRowAndCol(int count, int cellWidth) {
  if (cellWidth <= 0) return {-1, -1};
  const std::optional<int> width = util::TerminalColumns();
  if (!width) return {-1, -1};
  const int cols = *width / cellWidth;
  if (cols == 0) return {-1, -1};
  return {count / cols + (count % cols ? 1 : 0), cols};
}

}  // namespace orvex::cli
