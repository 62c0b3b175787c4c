/*
 * Prints the help for a service or an operation and builds the text that describes one API
 * parameter. The names set in the command decide how much printHelpInfo shows. getUsage joins the
 * description with the enumeration, the format hint and the project-id tip. When a typed operation
 * is not found, AssociationService suggests names from the list that was searched.
 */
#include "cli/service_help.h"

#include <algorithm>

#include "cli/operation_help.h"
#include "cli/skeleton.h"
#include "cli/url_assembly.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "config/help_texts.h"
#include "util/json_helpers.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

// Takes three bytes in UTF-8, so it has to be compared as a string and not as a single char.
constexpr std::string_view kIdeographicFullStop = "\xE3\x80\x82";

bool EndsSentence(std::string_view text) { return text.ends_with('.') || text.ends_with(kIdeographicFullStop); }

}  // namespace

void printHelpInfo(model::Command& cmd, std::ostream& w) {
  config::ShowCliInfo(w);
  if (cmd.Service.empty()) return;
  if (!cmd.Operation.empty()) {
    common::WriteText(&w, "Service:\n  " + cmd.Service + "\n\n");
    printOperationDescription(cmd.Description, w);
    printOperationMethod(cmd.Request.Method, w);
    printOperationParams(cmd, w);
    return;
  }
  common::WriteText(&w, "Usage:\n  " + util::CliName + " " + cmd.Service +
                            " <operation> --param1=value1 --param2=value2 ...\n\nService:\n  " + cmd.Service +
                            "\n\n");
  printServiceOperations(cmd, w);
}

void AssociationService(std::ostream&, const model::Command& cmd, const resource::OperationList* list) {
  if (!list || list->ApiList.empty()) return;
  // Only the part before the slash counts: "LISTSERVERSDETAILS/v9" is searched as
  // "listserversdetails". Without a slash, find gives npos and substr keeps the whole text. An
  // empty part, as in "/x", is contained in every key and so lists all operations.
  const std::string typed = common::ToLower(std::string_view(cmd.Operation).substr(0, cmd.Operation.find('/')));
  std::vector<std::string> candidates;
  for (const auto& [key, op] : list->ApiList) {
    if (key.find(typed) == std::string::npos) continue;
    // Several versions give one line each, in the form that can be typed; a single version is not
    // shown.
    if (cmd.IsMultipleVersion && op.Versions.size() > 1) {
      for (const std::string& v : op.Versions) candidates.push_back(op.Name + "/" + v);
    } else {
      candidates.push_back(op.Name);
    }
  }
  if (candidates.empty()) {
    common::Infoln(common::GetMessageWithTwoParam("SERVICE_HELP_TIPS", util::CliName, cmd.Service));
    return;
  }
  common::WriteText(nullptr, common::GetMessage("ASSOCIATION_OPERATIONS_TIPS") + "\n\n");
  // Sorting the finished texts also puts the versions in order: a list holding v2, v1 is shown as
  // v1, v2.
  std::sort(candidates.begin(), candidates.end());
  // On false the names were not printed in columns, so they follow here one to a line.
  if (!sliceColumnPrint(candidates)) {
    for (const std::string& c : candidates) common::Noteln("  " + c);
  }
  std::string hint = "\n";
  hint += common::GetMessageWithTwoParam("OPERATION_HELP_TIPS", util::CliName, cmd.Service);
  common::Infoln(hint);
}

void generateSkeletonInfo(model::Command& cmd) {
  if (cmd.Service.empty() || cmd.Operation.empty()) return;
  if (auto r = GenerateApiSkeleton(cmd); !r) common::Errorln(r.error());
}

std::string getUsage(std::string_view serviceCategory, std::string_view fullStop, const common::InnerParam& p) {
  const std::vector<std::string_view> lines = common::Split(common::TrimChars(p.Usage, "\n"), '\n');
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = common::TrimChars(lines[i], " \t\r");
    if (line.empty() || line == ">") continue;
    if (i == 0) {
      text += line;
      if (!EndsSentence(line)) text += fullStop;
      text += additionalInfoForUsage(p);
    } else {
      text += "    ";
      text += line;
    }
    // The break is written with the line before it, so it stays even if the next line is dropped:
    // "first\n>" becomes "first.\n".
    if (i + 1 < lines.size()) text += "\n";
  }
  if (isNeedChangeDescription(serviceCategory, p)) {
    // The tip is a sentence of its own. "Project" is closed first, and so is a text that ends with
    // the bracket of an enumeration.
    if (!text.empty() && !EndsSentence(text)) text += fullStop;
    text += getRegionOrProjectUsage("cli-project-id");
  }
  return text;
}

std::string additionalInfoForUsage(const common::InnerParam& p) {
  std::string enumPart;
  if (!p.EnumValue.empty()) {
    enumPart = "[";
    for (size_t i = 0; i < p.EnumValue.size(); ++i) {
      auto text = util::InterfaceToString(p.GetParamName(), p.EnumValue[i]);
      if (!text) continue;
      enumPart += *text;
      if (i + 1 < p.EnumValue.size()) enumPart += "|";
    }
    enumPart += "]";
  }
  const bool freeForm = std::any_of(p.Name.begin(), p.Name.end(),
                                    [](const std::string& s) { return s == "{*}" || s == "[N]"; });
  if (!freeForm) return enumPart;
  std::string example;
  int keyNumber = 0;
  for (size_t i = 0; i < p.Name.size(); ++i) {
    if (i) example += ".";
    // Numbers run over the free keys only, and an index is shown as 1: m.{*}.{*} becomes
    // m.key1.key2, and tags.[N].key becomes tags.1.key.
    if (p.Name[i] == "{*}") {
      example += "key" + std::to_string(++keyNumber);
    } else if (p.Name[i] == "[N]") {
      example += "1";
    } else {
      example += p.Name[i];
    }
  }
  const std::string hint = common::GetMessageWithOneParam("PARAM_OBJECT_FORMAT_TIPS", example);
  return enumPart.empty() ? hint : enumPart + " " + hint;
}

std::string getRegionOrProjectUsage(std::string_view name) {
  return common::GetMessage(name == "cli-project-id" ? "PROJECT_ID_TIPS" : "REGION_ID_TIPS");
}

bool isNeedChangeDescription(std::string_view serviceCategory, const common::InnerParam& p) {
  const std::string name = p.GetParamName();
  if (name == "project-id") return true;
  // The white list fills exactly the path project_id that is the cloud's.
  return name == "project_id" && p.Position == "path" && isInParamWhitelist(serviceCategory, p);
}

std::string UsageFullStop(const model::Command& cmd) {
  // A command without a configuration counts as not English.
  const bool english = cmd.Conf && cmd.Conf->Configuration && cmd.Conf->Configuration->Language == "en";
  return english ? "." : std::string(kIdeographicFullStop);
}

}  // namespace orvex::cli
